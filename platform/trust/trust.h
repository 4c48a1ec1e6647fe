#pragma once
// The signature check of update packages. A signed package is the program's bytes followed by one block:
//   64 bytes  the Ed25519 signature of the program's bytes
//    8 bytes  the length of the program's bytes, little-endian
//    8 bytes  "SNRSIG01"
// The updater checks it against the maker's public key compiled into it (tools/sign_package signs).
// Keys: a public key is its 32 raw bytes; a private key is PEM text as OpenSSL writes it.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace trust {

inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kBlockSize = kSignatureSize + 8 + 8;
inline constexpr char kBlockMagic[] = "SNRSIG01";
// The largest package the check reads.
inline constexpr std::size_t kMaxPackageBytes = std::size_t(1) << 30;

enum class Verdict {
    kValid,
    kMissing,       // no file, or a link in the package's place (never followed)
    kNotRegular,    // a folder, a device, a pipe
    kTooLarge,      // more than the bound
    kUnreadable,    // the file could not be mapped, cut or made runnable
    kNoSignature,   // too short for a block, or no block at its end
    kBadSignature,  // a block whose signature does not fit the bytes and the key
    kBadKey,        // the public key is not 32 bytes
};
const char* VerdictName(Verdict verdict);

// 32 raw bytes from 64 hexadecimal digits; empty when the text is not that.
std::string PublicKeyFromHex(std::string_view hex);

// Checks the block at the end of signedBytes; on kValid, *payloadLength is the length of the program bytes.
Verdict VerifySignedBytes(std::string_view signedBytes, std::string_view publicKey,
                          std::size_t* payloadLength = nullptr);

// The block that signs payload with the private key; empty when the key cannot be used.
std::string SignatureBlock(std::string_view payload, std::string_view privateKeyPem);

// A fresh key pair (for tests and for making a release key): the private key's PEM and the public key.
struct KeyPair {
    std::string privateKeyPem;
    std::string publicKey;
};
KeyPair GenerateKeyPair();
// The public key (32 bytes) of a private key's PEM; empty when it is not an Ed25519 key.
std::string PublicKeyOf(std::string_view privateKeyPem);

// A package that passed the check, held open read-only. Starting the program through its handle (see
// process::StartProgramFromFile) runs exactly the bytes that were checked, whatever is put in its place on
// disk afterwards.
class VerifiedPackage {
  public:
    VerifiedPackage() = default;
    explicit VerifiedPackage(Verdict verdict, int fd = -1) : verdict_(verdict), fd_(fd) {}
    ~VerifiedPackage();
    VerifiedPackage(VerifiedPackage&& other) noexcept;
    VerifiedPackage& operator=(VerifiedPackage&& other) noexcept;
    VerifiedPackage(const VerifiedPackage&) = delete;
    VerifiedPackage& operator=(const VerifiedPackage&) = delete;

    bool Valid() const { return verdict_ == Verdict::kValid && fd_ >= 0; }
    Verdict GetVerdict() const { return verdict_; }
    int Fd() const { return fd_; }

  private:
    Verdict verdict_ = Verdict::kMissing;
    int fd_ = -1;
};

// Opens the file at path without following a link, maps it (at most maxBytes), checks its block against the
// public key and, only when it is valid, cuts the block off, sets the owner's run bit and keeps the file open
// read-only. A package that fails is left as it is (the caller deletes it); nothing of it becomes runnable.
VerifiedPackage PreparePackage(const std::filesystem::path& path, std::string_view publicKey,
                               std::size_t maxBytes = kMaxPackageBytes);

}  // namespace trust
