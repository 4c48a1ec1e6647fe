// The package signature: the block, the check against a key, and the prepared package that starts exactly
// the bytes that were checked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/process/process.h"
#include "platform/trust/trust.h"
#include "services/defaults/defaults.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadAll;
using testsupport::WriteAll;

// Each test gets two fresh key pairs with distinct 32-byte public keys and the package bytes read
// from the file named at build time. The size check catches a package file that failed to open.
class TrustTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(maker_.publicKey.size(), 32u);
        ASSERT_EQ(stranger_.publicKey.size(), 32u);
        ASSERT_NE(maker_.publicKey, stranger_.publicKey);
        program_ = ReadAll(STAND_IN_PACKAGE);
        ASSERT_GT(program_.size(), 1000u) << "the stand-in package did not open";
    }

    // The block is appended after the bytes it signs; when no version is given, it signs "0.2".
    std::string Signed(const std::string& bytes, const trust::KeyPair& key,
                       const std::string& version = "0.2") {
        return bytes + trust::SignatureBlock(bytes, version, key.privateKeyPem);
    }

    trust::KeyPair maker_ = trust::GenerateKeyPair();
    trust::KeyPair stranger_ = trust::GenerateKeyPair();
    std::string program_;
    testsupport::TempFolder folder_;
};

TEST_F(TrustTest, OnlyBytesSignedByTheKeyPass) {
    const std::string good = Signed(program_, maker_);
    // The version "0.2" takes 3 bytes, so the block is its fixed part plus the version's bytes.
    ASSERT_EQ(good.size(), program_.size() + 3 + trust::kBlockFixedSize);
    std::size_t payload = 0;
    std::string version;
    // The optional outputs give the length of the signed program in front of the block and the
    // version signed with it.
    EXPECT_EQ(trust::VerifySignedBytes(good, maker_.publicKey, &payload, &version), trust::Verdict::kValid);
    EXPECT_EQ(payload, program_.size());
    EXPECT_EQ(version, "0.2");

    std::string flipped = good;
    // Only the lowest bit of one program byte changes.
    flipped[100] ^= 0x01;
    std::string badSignature = good;
    // Index program_.size() + 3 is the first byte after the three version bytes, the start of the
    // block's fixed part.
    badSignature[program_.size() + 3] ^= 0x40;
    // A valid block moved onto more bytes: the length inside it no longer fits.
    const std::string grown = "X" + good;
    std::string renamedMagic = good;
    // Changing the last byte alters the marker that identifies the block kind, so the verdict is
    // "no signature" rather than "bad signature".
    renamedMagic[renamedMagic.size() - 1] = '1';
    // The version is signed with the bytes: changed, or its length moved over the program, it fails.
    std::string otherVersion = good;
    // Index program_.size() + 2 is the version's last character, so "0.2" turns into "0.1".
    otherVersion[program_.size() + 2] = '1';
    std::string versionLonger = good;
    // The byte 8 into the fixed part holds the version's length. Setting it to 4 makes the version
    // claim one byte of the program.
    versionLonger[good.size() - trust::kBlockFixedSize + 8] = 4;
    struct Case {
        const char* what;
        std::string bytes;
        std::string key;
        trust::Verdict verdict;
    };
    const Case cases[] = {
        {"signed by another key", Signed(program_, stranger_), maker_.publicKey,
         trust::Verdict::kBadSignature},
        {"checked with another key", good, stranger_.publicKey, trust::Verdict::kBadSignature},
        {"one program byte changed", flipped, maker_.publicKey, trust::Verdict::kBadSignature},
        {"one signature byte changed", badSignature, maker_.publicKey, trust::Verdict::kBadSignature},
        {"the version changed", otherVersion, maker_.publicKey, trust::Verdict::kBadSignature},
        {"the version's length changed", versionLonger, maker_.publicKey, trust::Verdict::kBadSignature},
        {"a byte put in front", grown, maker_.publicKey, trust::Verdict::kBadSignature},
        {"unsigned", program_, maker_.publicKey, trust::Verdict::kNoSignature},
        {"truncated", good.substr(0, good.size() - 1), maker_.publicKey, trust::Verdict::kNoSignature},
        // Among them the older block that signed the program without its version.
        {"another block kind", renamedMagic, maker_.publicKey, trust::Verdict::kNoSignature},
        {"shorter than a block", good.substr(0, 10), maker_.publicKey, trust::Verdict::kNoSignature},
        {"empty", "", maker_.publicKey, trust::Verdict::kNoSignature},
        {"a key of the wrong size", good, maker_.publicKey.substr(1), trust::Verdict::kBadKey},
    };
    for (const auto& c : cases) {
        // The two-argument form checks the verdict without collecting the payload length or the
        // version.
        EXPECT_EQ(trust::VerifySignedBytes(c.bytes, c.key), c.verdict) << c.what;
    }
}

// Characters outside the alphabet, such as line breaks and "=" padding, are skipped. Every 6 bits
// are collected, and a byte is emitted once 8 are held. For "QQ==": Q is 16, so the second Q gives
// value 1040 with 12 bits, emitting (1040 >> 4) & 0xFF = 65; the 4 leftover bits are dropped.
std::string Base64Decode(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string bytes;
    int bits = 0;
    unsigned value = 0;
    for (char c : text) {
        const auto at = alphabet.find(c);
        if (at == std::string::npos) {
            continue;
        }
        value = (value << 6) | static_cast<unsigned>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((value >> bits) & 0xFF));
        }
    }
    return bytes;
}

TEST_F(TrustTest, TheKeyCompiledInIsTheCommittedReleasePublicKey) {
    std::string pem = ReadAll(RELEASE_PUBLIC_KEY_PEM);
    const std::string begin = "-----BEGIN PUBLIC KEY-----";
    const std::string end = "-----END PUBLIC KEY-----";
    ASSERT_NE(pem.find(begin), std::string::npos);
    ASSERT_NE(pem.find(end), std::string::npos);
    // Only the Base64 text between the two marker lines is decoded.
    const std::string der = Base64Decode(
        pem.substr(pem.find(begin) + begin.size(), pem.find(end) - pem.find(begin) - begin.size()));
    // An Ed25519 SubjectPublicKeyInfo: 12 bytes of header, then the 32 raw bytes.
    ASSERT_EQ(der.size(), 44u);
    EXPECT_EQ(trust::PublicKeyFromHex(defaults::kPackageSigningKey), der.substr(12));

    // Only exactly 64 hex digits are accepted: 4 digits give an empty result, as does 63 digits
    // followed by a non-hex character. Upper-case digits are read, so 64 'F's give 32 bytes of
    // 0xff.
    EXPECT_EQ(trust::PublicKeyFromHex("a2d7"), "");
    EXPECT_EQ(trust::PublicKeyFromHex(std::string(63, 'a') + "g"), "");
    EXPECT_EQ(trust::PublicKeyFromHex(std::string(64, 'F')), std::string(32, '\xff'));
}

TEST_F(TrustTest, TheSigningToolSignsWithAPrivateKeyGivenByItsPath) {
    const fs::path key = folder_.Path() / "key.pem";
    const fs::path program = folder_.Path() / "program";
    const fs::path signedPackage = folder_.Path() / "signed";
    WriteAll(key, maker_.privateKeyPem);
    WriteAll(program, program_);
    // The tool runs through the shell with each argument in single quotes, and the result is
    // std::system's status. The old output is removed first, so the existence checks reflect this
    // run only.
    const auto sign = [&](const std::string& version) {
        fs::remove(signedPackage);
        const std::string command = std::string(SIGN_TOOL) + " '" + key.string() + "' '" + version + "' '" +
                                    program.string() + "' '" + signedPackage.string() + "' 2>/dev/null";
        return std::system(command.c_str());
    };
    // The version is given as UTF-8 and signed as the page's GBK text.
    ASSERT_EQ(sign(reinterpret_cast<const char*>(u8"1.0-测试")), 0);
    std::string version;
    EXPECT_EQ(trust::VerifySignedBytes(ReadAll(signedPackage), maker_.publicKey, nullptr, &version),
              trust::Verdict::kValid);
    EXPECT_EQ(version, "1.0-\xb2\xe2\xca\xd4");  // 测试 in GBK
    EXPECT_EQ(trust::VerifySignedBytes(ReadAll(signedPackage), stranger_.publicKey),
              trust::Verdict::kBadSignature);
    // A version without a GBK form, or too long for the block, signs nothing.
    for (const std::string& bad :
         {std::string("\xf0\x9f\x98\x80"), std::string(trust::kMaxVersionBytes + 1, '1')}) {
        // A refused version must give a nonzero status and leave no signed file behind.
        EXPECT_NE(sign(bad), 0);
        EXPECT_FALSE(fs::exists(signedPackage));
    }
    // The old form without a version is refused.
    const std::string old = std::string(SIGN_TOOL) + " '" + key.string() + "' '" + program.string() + "' '" +
                            signedPackage.string() + "' 2>/dev/null";
    // The three-argument call omits the version and must fail.
    EXPECT_NE(std::system(old.c_str()), 0);
}

TEST_F(TrustTest, APreparedPackageLosesItsBlockGainsTheRunBitAndStartsTheCheckedBytes) {
    const fs::path package = folder_.Path() / "package";
    WriteAll(package, Signed(program_, maker_));
    // Clearing the execute bits first shows that the owner execute bit checked below was set by
    // PreparePackage.
    chmod(package.c_str(), 0600);
    // The expected version is passed here; the result carries the verdict and, when valid, an open
    // descriptor.
    trust::VerifiedPackage prepared = trust::PreparePackage(package, maker_.publicKey, "0.2");
    ASSERT_TRUE(prepared.Valid()) << trust::VerdictName(prepared.GetVerdict());
    // Preparing cuts the block off, leaving the file exactly equal to the program bytes.
    EXPECT_EQ(ReadAll(package), program_);
    EXPECT_EQ(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    // Something else put in its place after the check never runs: the checked file starts.
    const fs::path moved = folder_.Path() / "moved";
    fs::rename(package, moved);
    // The script would write "replaced" into the marker file, so that text appearing would show
    // the path had been run.
    WriteAll(package, "#!/bin/sh\necho replaced > \"$SONARO_TEST_MARKER\"\n");
    chmod(package.c_str(), 0700);
    const fs::path marker = folder_.Path() / "marker";
    // The marker variable is set only around the start, so the started program inherits it.
    setenv("SONARO_TEST_MARKER", marker.c_str(), 1);
    // The program starts from the descriptor held since the check, with the path given alongside
    // it.
    const pid_t pid = process::StartProgramFromFile(prepared.Fd(), package.string());
    unsetenv("SONARO_TEST_MARKER");
    ASSERT_GT(pid, 0);
    // The loop polls for up to 500 × 10 ms = 5 s for the marker to appear.
    for (int i = 0; i < 500 && !fs::exists(marker); ++i) {
        usleep(10000);
    }
    // This text is not the script's, so the bytes that ran are the checked ones.
    EXPECT_EQ(ReadAll(marker), "ran with 0 arguments\n");
}

TEST_F(TrustTest, AFailedPackageStaysAsItWasAndNeverBecomesRunnable) {
    struct Case {
        const char* what;
        std::string bytes;
        trust::Verdict verdict;
    };
    const std::string good = Signed(program_, maker_);
    // Versions are compared as exact text, so "0.20" and an empty version both fail against "0.2".
    const Case cases[] = {
        {"unsigned", program_, trust::Verdict::kNoSignature},
        {"signed by another key", Signed(program_, stranger_), trust::Verdict::kBadSignature},
        {"truncated", good.substr(0, good.size() / 2), trust::Verdict::kNoSignature},
        {"empty", "", trust::Verdict::kNoSignature},
        // Signed by the maker, but for another release than the one asked for: older, newer, or written
        // differently.
        {"signed for an older version", Signed(program_, maker_, "0.1"), trust::Verdict::kWrongVersion},
        {"signed for a newer version", Signed(program_, maker_, "0.3"), trust::Verdict::kWrongVersion},
        {"signed for 0.20", Signed(program_, maker_, "0.20"), trust::Verdict::kWrongVersion},
        {"signed for no version", Signed(program_, maker_, ""), trust::Verdict::kWrongVersion},
    };
    for (const auto& c : cases) {
        const fs::path package = folder_.Path() / "package";
        WriteAll(package, c.bytes);
        chmod(package.c_str(), 0600);
        trust::VerifiedPackage prepared = trust::PreparePackage(package, maker_.publicKey, "0.2");
        EXPECT_FALSE(prepared.Valid()) << c.what;
        EXPECT_EQ(prepared.GetVerdict(), c.verdict) << c.what;
        // A failed package holds no descriptor, reported as -1.
        EXPECT_EQ(prepared.Fd(), -1) << c.what;
        EXPECT_EQ(ReadAll(package), c.bytes) << c.what;
        EXPECT_EQ(fs::status(package).permissions() & fs::perms::owner_exec, fs::perms::none) << c.what;
    }
    // Larger than the bound given.
    const fs::path package = folder_.Path() / "package";
    WriteAll(package, good);
    // The bound is one byte less than the file's size, so the file exceeds it by one byte.
    EXPECT_EQ(trust::PreparePackage(package, maker_.publicKey, "0.2", good.size() - 1).GetVerdict(),
              trust::Verdict::kTooLarge);
}

TEST_F(TrustTest, ALinkOrAFolderInThePackagesPlaceIsNeverFollowed) {
    const fs::path target = folder_.Path() / "real";
    WriteAll(target, Signed(program_, maker_));
    chmod(target.c_str(), 0600);
    const fs::path link = folder_.Path() / "package";
    fs::create_symlink(target, link);
    // The package path is a link, which is reported as missing rather than followed.
    trust::VerifiedPackage prepared = trust::PreparePackage(link, maker_.publicKey, "0.2");
    EXPECT_EQ(prepared.GetVerdict(), trust::Verdict::kMissing);
    // The signed file behind the link is untouched: not cut, not made runnable.
    // (Ed25519 signatures are deterministic: the same bytes signed again give the same package.)
    EXPECT_EQ(ReadAll(target), Signed(program_, maker_));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none);

    const fs::path folder = folder_.Path() / "folder";
    fs::create_directory(folder);
    // A directory at the path gives "not regular", while an absent path gives "missing".
    EXPECT_EQ(trust::PreparePackage(folder, maker_.publicKey, "0.2").GetVerdict(),
              trust::Verdict::kNotRegular);
    EXPECT_EQ(trust::PreparePackage(folder_.Path() / "absent", maker_.publicKey, "0.2").GetVerdict(),
              trust::Verdict::kMissing);
}

}  // namespace
