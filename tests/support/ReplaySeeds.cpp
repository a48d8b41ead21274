// Runs a fuzz target's property checks, as an ordinary test, over every file
// of the folders it is given: the committed seeds and the reply fixtures. A
// broken property aborts; a folder without a file fails, so that a move of
// the seeds cannot leave the test checking nothing.
// Usage: replay-TARGET FOLDER...
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " FOLDER...\n";
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        std::size_t replayed = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::cout << entry.path().string() << std::endl;
            LLVMFuzzerTestOneInput(reinterpret_cast<const unsigned char*>(input.data()), input.size());
            ++replayed;
        }
        if (replayed == 0) {
            std::cerr << "FAIL: no input in " << argv[i] << "\n";
            return 1;
        }
    }
    return 0;
}
