// Signs an update package for the updater:
//   sonaro_sign_package PRIVATE_KEY.pem VERSION PROGRAM SIGNED_PACKAGE
// writes PROGRAM's bytes followed by the signature block (platform/trust/trust.h) to SIGNED_PACKAGE. VERSION
// (UTF-8, as in the version page) is signed with the bytes: the updater starts the package only when the
// version page offers exactly that version and it is newer than the installed one.
// The private key stays with the maker; make a pair with
//   openssl genpkey -algorithm ed25519 -out release-private-key.pem
//   openssl pkey -in release-private-key.pem -pubout -out release-public-key.pem
// and put the public key's 32 bytes (hexadecimal) into the program's signing key setting
// (services/defaults/defaults.h); `sonaro_sign_package --public-key PRIVATE_KEY.pem` prints them.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/codepage/codepage.h"
#include "platform/trust/trust.h"

namespace {

bool ReadWhole(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string key;
    if (argc == 3 && std::string(argv[1]) == "--public-key") {
        if (!ReadWhole(argv[2], key) || trust::PublicKeyOf(key).empty()) {
            std::fprintf(stderr, "not an Ed25519 private key: %s\n", argv[2]);
            return 1;
        }
        std::printf("%s\n", Hex(trust::PublicKeyOf(key)).c_str());
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: %s PRIVATE_KEY.pem VERSION PROGRAM SIGNED_PACKAGE\n"
                     "       %s --public-key PRIVATE_KEY.pem\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* keyPath = argv[1];
    const std::string versionText = argv[2];
    const char* programPath = argv[3];
    const char* packagePath = argv[4];
    // The updater compares the version as the page gives it: GBK.
    const std::string version = codepage::ConvertCharset(versionText, "UTF-8", "GBK");
    if (version.size() > trust::kMaxVersionBytes || (version.empty() && !versionText.empty())) {
        std::fprintf(stderr, "the version must be UTF-8 text with a GBK form, at most %zu bytes: %s\n",
                     trust::kMaxVersionBytes, versionText.c_str());
        return 1;
    }
    std::string program;
    if (!ReadWhole(keyPath, key)) {
        std::fprintf(stderr, "cannot read the private key %s\n", keyPath);
        return 1;
    }
    if (!ReadWhole(programPath, program)) {
        std::fprintf(stderr, "cannot read the program %s\n", programPath);
        return 1;
    }
    const std::string block = trust::SignatureBlock(program, version, key);
    if (block.empty()) {
        std::fprintf(stderr, "not an Ed25519 private key: %s\n", keyPath);
        return 1;
    }
    std::ofstream out(packagePath, std::ios::binary | std::ios::trunc);
    out.write(program.data(), static_cast<std::streamsize>(program.size()));
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", packagePath);
        return 1;
    }
    return 0;
}
