#pragma once
// A TLS server on 127.0.0.1 for the transport tests, with a CA and server
// certificates made at test time (nothing is kept on disk beyond the test's
// temporary folder). It records what it read after each handshake.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TlsFixture {

struct Certificates {
    std::string m_Folder;
    // The CA that issued the server certificates, and one that issued nothing of them.
    std::string m_CaFile;
    std::string m_OtherCaFile;
    // PEM texts of the server key and certificates.
    std::string m_KeyPem;
    std::string m_CertFor127Pem;   // names 127.0.0.1
    std::string m_CertForOtherPem; // names another host only

    Certificates();
    ~Certificates();
};

class Server {
public:
    Server(const std::string& keyPem, const std::string& certPem, std::string reply);
    ~Server();
    uint16_t port() const { return m_Port; }
    // The request bytes read after a completed handshake, one entry a connection.
    std::vector<std::string> received() const;
    int handshakes() const { return m_Handshakes.load(); }

private:
    void run();
    int m_Listen = -1;
    uint16_t m_Port = 0;
    void* m_Context = nullptr;
    std::string m_Reply;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Handshakes{0};
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_Received;
    std::thread m_Thread;
};

} // namespace TlsFixture
