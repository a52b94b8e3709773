/*
 * Makes short-lived CAs and server certificates with OpenSSL and runs a small TLS server on the
 * loopback address that answers every completed handshake with one fixed reply. Certificates
 * writes the CA certificates to files and keeps the server key and certificates as PEM text, the
 * form in which Server takes them. Server is listening when its constructor returns and then
 * serves one connection at a time on its own thread. That thread shares the list of received
 * requests with callers under a mutex, while the stop flag and the handshake count are atomic.
 */
#include "tests/platform/http/TlsFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace TlsFixture {

namespace {

EVP_PKEY* makeKey()
{
    return EVP_EC_gen("P-256");
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Extensions built from text can refer to the issuer and the subject, so both certificates go
    // into the context first.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    X509_add_ext(certificate, extension, -1);
    // X509_add_ext stores a copy, so this one still has to be freed here.
    X509_EXTENSION_free(extension);
}

X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, bool ca,
                      const char* altName, long serial)
{
    X509* certificate = X509_new();
    // The version field counts from 0: 2 means X.509 version 3, the one that has extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    // Starting an hour back makes the certificate valid at once, even if the clocks differ a
    // little; it runs out after a day.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    // Without an issuer the certificate is self-signed: its own name, filled in just above, is
    // also the issuer name, and its own key signs it below.
    X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : certificate;
    addExtension(certificate, signer, NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE");
    if (ca)
        addExtension(certificate, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    if (altName != nullptr)
        addExtension(certificate, signer, NID_subject_alt_name, altName);
    // Signing comes last because the signature covers the fields and extensions set before it.
    X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256());
    return certificate;
}

std::string pem(X509* certificate)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, certificate);
    char* data = nullptr;
    // data points into memory that the BIO owns, so the text is copied out before the BIO is
    // freed.
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, size_t(size));
    BIO_free(bio);
    return text;
}

std::string pem(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher is given, so the key is written unencrypted and can be read back without a
    // password.
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, size_t(size));
    BIO_free(bio);
    return text;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

Certificates::Certificates()
{
    // mkdtemp replaces the X characters in place, which is why this is a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/quor-tls-XXXXXX";
    m_Folder = ::mkdtemp(folder) ? folder : "/tmp";
    EVP_PKEY* caKey = makeKey();
    X509* ca = makeCertificate(caKey, "Quor test CA", nullptr, nullptr, true, nullptr, 1);
    EVP_PKEY* otherKey = makeKey();
    X509* other = makeCertificate(otherKey, "Quor other CA", nullptr, nullptr, true, nullptr, 2);
    EVP_PKEY* serverKey = makeKey();
    // Both server certificates share one key and one CA and name different hosts, so a client that
    // accepts one and refuses the other is judging the host name.
    X509* for127 = makeCertificate(serverKey, "127.0.0.1", ca, caKey, false, "IP:127.0.0.1", 3);
    X509* forOther = makeCertificate(serverKey, "other.invalid", ca, caKey, false, "DNS:other.invalid", 4);
    m_CaFile = m_Folder + "/ca.pem";
    m_OtherCaFile = m_Folder + "/other-ca.pem";
    writeFile(m_CaFile, pem(ca));
    writeFile(m_OtherCaFile, pem(other));
    m_KeyPem = pem(serverKey);
    m_CertFor127Pem = pem(for127);
    m_CertForOtherPem = pem(forOther);
    for (X509* certificate : {ca, other, for127, forOther})
        X509_free(certificate);
    for (EVP_PKEY* key : {caKey, otherKey, serverKey})
        EVP_PKEY_free(key);
}

Certificates::~Certificates()
{
    std::error_code ignored;
    // When no folder could be made the files went straight into /tmp, which must not be removed as
    // a whole.
    if (m_Folder != "/tmp")
        std::filesystem::remove_all(m_Folder, ignored);
}

Server::Server(const std::string& keyPem, const std::string& certPem, std::string reply) : m_Reply(std::move(reply))
{
    // A client that leaves mid-handshake must not end the test process.
    std::signal(SIGPIPE, SIG_IGN);
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    BIO* keyBio = BIO_new_mem_buf(keyPem.data(), int(keyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO* certBio = BIO_new_mem_buf(certPem.data(), int(certPem.size()));
    X509* certificate = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    SSL_CTX_use_certificate(context, certificate);
    SSL_CTX_use_PrivateKey(context, key);
    // The context holds its own references to the certificate and the key, so the local ones are
    // released.
    X509_free(certificate);
    EVP_PKEY_free(key);
    BIO_free(keyBio);
    BIO_free(certBio);
    m_Context = context;

    m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_Listen, 8);
    socklen_t length = sizeof(address);
    ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
    // The port was left at 0 for bind, so the system chose a free one; getsockname has just
    // written it into address.
    m_Port = ntohs(address.sin_port);
    // The thread starts last because run uses the listening socket and the context at once.
    m_Thread = std::thread([this] { run(); });
}

Server::~Server()
{
    // The thread has to end before the socket and the context it uses are released. It looks at
    // the flag between connections, so one that is being served is finished first.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    ::close(m_Listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_Context));
}

std::vector<std::string> Server::received() const
{
    // The caller gets a copy made under the lock, so it can go through the list while the server
    // thread appends to its own.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Received;
}

void Server::run()
{
    while (!m_Stop) {
        pollfd entry{m_Listen, POLLIN, 0};
        // Waiting at most 20 ms at a time lets the loop notice m_Stop soon even when no client
        // connects.
        if (::poll(&entry, 1, 20) <= 0)
            continue;
        const int client = ::accept(m_Listen, nullptr, nullptr);
        if (client < 0)
            continue;
        // A client that falls silent would otherwise block the only server thread; after 5 seconds
        // a read fails and the connection is given up.
        timeval limit{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_Context));
        SSL_set_fd(ssl, client);
        if (SSL_accept(ssl) == 1) {
            ++m_Handshakes;
            std::string bytes;
            char buffer[4096];
            for (;;) {
                const size_t end = bytes.find("\r\n\r\n");
                if (end != std::string::npos) {
                    const char* field = std::strstr(bytes.c_str(), "Content-Length: ");
                    // 16 is the length of "Content-Length: ". With the blank line found at 40 and
                    // a length of 5, the request is complete at 40 + 4 + 5 = 49 bytes. Without the
                    // field it ends at the blank line.
                    const size_t length = field ? std::strtoul(field + 16, nullptr, 10) : 0;
                    if (bytes.size() >= end + 4 + length)
                        break;
                }
                const int got = SSL_read(ssl, buffer, sizeof(buffer));
                if (got <= 0)
                    break;
                bytes.append(buffer, size_t(got));
            }
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // The request is stored before the reply is sent, so a client that has its reply
                // will find its request in received(). If the connection ended early, the entry
                // holds what had arrived.
                m_Received.push_back(bytes);
            }
            SSL_write(ssl, m_Reply.data(), int(m_Reply.size()));
            SSL_shutdown(ssl);
        } else {
            // Nothing after a failed handshake is a request.
            std::lock_guard<std::mutex> lock(m_Mutex);
            // The empty entry keeps the list in step with the accepted connections, so its size
            // also counts the failed handshakes.
            m_Received.push_back(std::string());
        }
        // SSL_set_fd leaves the descriptor with the caller, so freeing the SSL object does not
        // close the socket.
        SSL_free(ssl);
        ::close(client);
    }
}

} // namespace TlsFixture
