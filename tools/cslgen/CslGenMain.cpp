// quor_cslgen <grammar file> <output file>: writes the compiled grammar table
// and one summary line; on any error it prints the messages, writes nothing
// and exits with 1 (2 for a wrong command line or a file that can not be
// read or written).

#include "tools/cslgen/CslGen.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: quor_cslgen <grammar file> <output file>\n";
        return 2;
    }
    const std::string grammarPath = argv[1];
    const std::string outputPath = argv[2];
    std::ifstream in(grammarPath, std::ios::binary);
    if (!in)
    {
        std::cerr << grammarPath << ": can not be read\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();

    CslGen::STables tables;
    std::vector<std::string> errors;
    std::vector<uint8_t> bytes;
    if (!CslGen::BuildTables(text.str(), tables, errors) || !CslGen::WriteTables(tables, bytes, errors))
    {
        for (const std::string& error : errors)
            std::cerr << grammarPath << ": " << error << "\n";
        std::cerr << grammarPath << ": " << errors.size() << " error(s), no table written\n";
        return 1;
    }

    // A table is replaced only by a complete one.
    const std::string temporary = outputPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out)
        {
            std::remove(temporary.c_str());
            std::cerr << outputPath << ": can not be written\n";
            return 2;
        }
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        std::cerr << outputPath << ": can not be written\n";
        return 2;
    }
    std::cout << grammarPath << ": " << CslGen::Summary(tables) << "\n";
    return 0;
}
