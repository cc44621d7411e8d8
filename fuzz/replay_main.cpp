// Runs a fuzz target over every file of its seed corpus, so that each input once found stays a test.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int anzahl = 0;
    for (int i = 1; i < argc; ++i) {
        std::vector<fs::path> dateien;
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::recursive_directory_iterator(argv[i]))
                if (e.is_regular_file()) dateien.push_back(e.path());
        } else if (fs::exists(argv[i])) {
            dateien.push_back(argv[i]);
        }
        for (const auto& p : dateien) {
            std::ifstream in(p, std::ios::binary);
            std::vector<std::uint8_t> daten((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(daten.data(), daten.size());
            ++anzahl;
        }
    }
    std::cout << anzahl << " inputs replayed\n";
    return 0;
}
