/*
 * Signs and checks update packages with Ed25519 through OpenSSL's EVP interface. SignatureBlock
 * builds the trailer (version, two little-endian lengths, signature, magic), and VerifySignedBytes
 * parses it backwards from the end, bounds-checks the lengths and verifies the signature over
 * everything before the signature. PreparePackage opens the file without following links, maps it,
 * checks it and compares the signed version with the one asked for. Only on success does it cut
 * off the trailer, make the file owner-runnable and return a read-only descriptor wrapped in
 * VerifiedPackage, which owns and closes it. OpenSSL objects sit in unique_ptrs with deleters, so
 * every early return frees them.
 */
#include "platform/trust/trust.h"

#include <fcntl.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace trust {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

constexpr std::size_t kMagicSize = 8;

// Byte 7 is read first and shifted up, so byte 0 ends lowest; for example, bytes 05 01 00 00 00 00
// 00 00 give 0x0105 = 261.
std::uint64_t ReadLittleEndian(const unsigned char* bytes) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

// This is the inverse of ReadLittleEndian: the lowest byte is written first, so 261 becomes 05 01
// followed by six zero bytes.
void AppendLittleEndian(std::string& bytes, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        value >>= 8;
    }
}

// The PEM is parsed from memory without a passphrase callback. A key of any type other than
// Ed25519 is rejected, so signing and PublicKeyOf work only with Ed25519 keys.
Pkey ReadPrivateKey(std::string_view pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) {
        return nullptr;
    }
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
        return nullptr;
    }
    return key;
}

}  // namespace

const char* VerdictName(Verdict verdict) {
    switch (verdict) {
        case Verdict::kValid:
            return "valid";
        case Verdict::kMissing:
            return "missing";
        case Verdict::kNotRegular:
            return "not a regular file";
        case Verdict::kTooLarge:
            return "too large";
        case Verdict::kUnreadable:
            return "unreadable";
        case Verdict::kNoSignature:
            return "no signature";
        case Verdict::kBadSignature:
            return "bad signature";
        case Verdict::kBadKey:
            return "bad key";
        case Verdict::kWrongVersion:
            return "signed for another version";
    }
    return "?";
}

// Each pair of digits forms one byte, high digit first; for example, "4f" gives 4*16+15 = 79. Any
// non-hex character or a length other than 64 gives an empty result, which VerifySignedBytes then
// rejects as kBadKey.
std::string PublicKeyFromHex(std::string_view hex) {
    if (hex.size() != 64) {
        return {};
    }
    std::string key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            int digit = 0;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return {};
            }
            value = value * 16 + digit;
        }
        key.push_back(static_cast<char>(value));
    }
    return key;
}

Verdict VerifySignedBytes(std::string_view signedBytes, std::string_view publicKey,
                          std::size_t* payloadLength, std::string* version) {
    if (publicKey.size() != 32) {
        return Verdict::kBadKey;
    }
    if (signedBytes.size() < kBlockFixedSize) {
        return Verdict::kNoSignature;
    }
    const auto* end = reinterpret_cast<const unsigned char*>(signedBytes.data() + signedBytes.size());
    if (std::memcmp(end - kMagicSize, kBlockMagic, kMagicSize) != 0) {
        return Verdict::kNoSignature;
    }
    // The earlier size check guarantees that the 16 length bytes before the signature lie inside
    // signedBytes.
    const unsigned char* signature = end - kMagicSize - kSignatureSize;
    const std::uint64_t versionLength = ReadLittleEndian(signature - 8);
    const std::uint64_t payload = ReadLittleEndian(signature - 16);
    // Example: a 1000-byte program signed for a 3-byte version is 1000+3+8+8+64+8 = 1091 bytes, so
    // signedLength is 1019 = 1000 + 3 + 16. Bounding versionLength and payload first keeps the sum
    // from wrapping.
    const std::size_t signedLength = signedBytes.size() - kMagicSize - kSignatureSize;
    // The lengths are signed too; these checks only keep a forged block from pointing outside the bytes.
    if (versionLength > kMaxVersionBytes || payload > signedBytes.size() ||
        payload + versionLength + 16 != signedLength) {
        return Verdict::kBadSignature;
    }
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(publicKey.data()), 32));
    MdCtx context(EVP_MD_CTX_new());
    if (!key || !context) {
        return Verdict::kBadKey;
    }
    // With no digest, this is Ed25519's one-shot verify; any result other than 1 is treated as a
    // bad signature.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(context.get(), signature, kSignatureSize,
                         reinterpret_cast<const unsigned char*>(signedBytes.data()), signedLength) != 1) {
        return Verdict::kBadSignature;
    }
    // The outputs are written only when the verdict is kValid.
    if (payloadLength) {
        *payloadLength = static_cast<std::size_t>(payload);
    }
    if (version) {
        *version = std::string(
            signedBytes.substr(static_cast<std::size_t>(payload), static_cast<std::size_t>(versionLength)));
    }
    return Verdict::kValid;
}

// The block starts as the version followed by the two lengths, so payload plus that head is
// exactly the span VerifySignedBytes checks. Any failure returns an empty string.
std::string SignatureBlock(std::string_view payload, std::string_view version,
                           std::string_view privateKeyPem) {
    Pkey key = ReadPrivateKey(privateKeyPem);
    MdCtx context(EVP_MD_CTX_new());
    if (!key || !context || version.size() > kMaxVersionBytes) {
        return {};
    }
    std::string block(version);
    AppendLittleEndian(block, payload.size());
    AppendLittleEndian(block, version.size());
    // Ed25519 signs one message in one pass: the program and the block's head, together.
    std::string message;
    message.reserve(payload.size() + block.size());
    message.append(payload);
    message.append(block);
    unsigned char signature[kSignatureSize];
    std::size_t signatureLength = sizeof(signature);
    if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &signatureLength,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1 ||
        signatureLength != kSignatureSize) {
        return {};
    }
    block.append(reinterpret_cast<const char*>(signature), kSignatureSize);
    block.append(kBlockMagic, kMagicSize);
    return block;
}

// The private key is written as unencrypted PEM, and the public key is derived by parsing that PEM
// again. On failure, both fields stay empty.
KeyPair GenerateKeyPair() {
    KeyPair pair;
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    Bio bio(BIO_new(BIO_s_mem()));
    if (!key || !bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return pair;
    }
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    pair.privateKeyPem.assign(data, static_cast<std::size_t>(length));
    pair.publicKey = PublicKeyOf(pair.privateKeyPem);
    return pair;
}

std::string PublicKeyOf(std::string_view privateKeyPem) {
    Pkey key = ReadPrivateKey(privateKeyPem);
    unsigned char raw[32];
    std::size_t length = sizeof(raw);
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &length) != 1 || length != sizeof(raw)) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(raw), length);
}

VerifiedPackage::~VerifiedPackage() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

// Ownership of the descriptor moves across and the source is set to -1, so only one object ever
// closes it.
VerifiedPackage::VerifiedPackage(VerifiedPackage&& other) noexcept
    : verdict_(other.verdict_), fd_(other.fd_) {
    other.fd_ = -1;
}

VerifiedPackage& VerifiedPackage::operator=(VerifiedPackage&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            close(fd_);
        }
        verdict_ = other.verdict_;
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

VerifiedPackage PreparePackage(const std::filesystem::path& path, std::string_view publicKey,
                               std::string_view version, std::size_t maxBytes) {
    // Never through a link, and never blocking on a pipe put in the package's place.
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return VerifiedPackage(errno == EISDIR ? Verdict::kNotRegular : Verdict::kMissing);
    }
    // Closer closes the writable descriptor on every return, including success, where only the
    // read-only descriptor survives.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } writable{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        return VerifiedPackage(Verdict::kUnreadable);
    }
    if (!S_ISREG(info.st_mode)) {
        return VerifiedPackage(Verdict::kNotRegular);
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size > maxBytes) {
        return VerifiedPackage(Verdict::kTooLarge);
    }
    // Mapped rather than read: the check reads every byte once, straight from the file's pages.
    std::size_t payload = 0;
    std::string signedVersion;
    Verdict verdict = Verdict::kNoSignature;
    // An empty file is never mapped and stays kNoSignature.
    if (size > 0) {
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped == MAP_FAILED) {
            return VerifiedPackage(Verdict::kUnreadable);
        }
        verdict = VerifySignedBytes(std::string_view(static_cast<const char*>(mapped), size), publicKey,
                                    &payload, &signedVersion);
        munmap(mapped, size);
    }
    // The signed version must equal the requested version byte for byte.
    if (verdict == Verdict::kValid && signedVersion != version) {
        verdict = Verdict::kWrongVersion;
    }
    if (verdict != Verdict::kValid) {
        return VerifiedPackage(verdict);
    }
    // Only now, on the checked file itself: cut the block off, then let its owner run it.
    if (ftruncate(fd, static_cast<off_t>(payload)) != 0 || fchmod(fd, 0700) != 0) {
        return VerifiedPackage(Verdict::kUnreadable);
    }
    // A program cannot start while a handle may still write to it: keep a read-only handle of the same file.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int readOnly = open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (readOnly < 0) {
        return VerifiedPackage(Verdict::kUnreadable);
    }
    return VerifiedPackage(Verdict::kValid, readOnly);
}

}  // namespace trust
