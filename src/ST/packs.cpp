// Resource packs: zip archives with every entry encrypted by the traditional PKWARE scheme.
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <minizip/unzip.h>
#include <zlib.h>

#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The zip library as shipped is built without decryption, so entries are read raw and
// decrypted and inflated here. Every entry is checked twice: the last byte of its decrypted
// 12-byte encryption header must match its CRC (or, for streamed entries, its time), which
// rejects a wrong password at once, and the CRC of the data read must match, which rejects
// damaged data.
constexpr unsigned kCryptHeaderSize = 12;

template <typename Word>
struct CryptKeys {
    CryptKeys(const Word* crcTable, const char* password) : table(crcTable) {
        for (const char* p = password; *p; ++p) Update(static_cast<unsigned char>(*p));
    }
    Word Crc(Word c, unsigned b) const { return table[(c ^ b) & 0xff] ^ (c >> 8); }
    void Update(unsigned c) {
        k[0] = Crc(k[0], c);
        k[1] = (k[1] + (k[0] & 0xff)) * 134775813u + 1;
        k[2] = Crc(k[2], static_cast<unsigned>(k[1] >> 24));
    }
    unsigned char Decode(unsigned char c) {
        unsigned temp = (static_cast<unsigned>(k[2]) & 0xffff) | 2;
        c = static_cast<unsigned char>(c ^ (((temp * (temp ^ 1)) >> 8) & 0xff));
        Update(c);
        return c;
    }
    Word k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
    const Word* table;
};

// The zip library of 64-bit Debian builds encrypts with zlib's 32-bit CRC table read as
// 64-bit words, so archives written through its password API use that key schedule instead of
// the standard one. Both are accepted (the odd one only after the standard one failed); the
// data's CRC check still rejects anything that does not decrypt cleanly.
const std::uint64_t* WideCrcTable() {
    static const std::array<std::uint64_t, 256> table = [] {
        std::array<std::uint64_t, 256> t{};
        if (sizeof(unsigned long) == sizeof(std::uint64_t))
            std::memcpy(t.data(), static_cast<const void*>(get_crc_table()), sizeof t);
        return t;
    }();
    return table.data();
}

const std::uint32_t* NarrowCrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint32_t>(get_crc_table()[i]);
        return t;
    }();
    return table.data();
}

// Decrypts raw in place with the standard key schedule, or the odd one when wide; false when
// its header check fails (raw is then unusable).
bool Decrypt(std::vector<unsigned char>& raw, const unz_file_info& info, const char* password,
             bool wide) {
    auto fits = [&](unsigned check) {
        return check == ((info.crc >> 24) & 0xff) ||
               ((info.flag & 8) != 0 && check == ((info.dosDate >> 8) & 0xff));
    };
    auto attempt = [&](auto keys) {
        auto probe = keys;
        unsigned char check = 0;
        for (unsigned i = 0; i < kCryptHeaderSize; ++i) check = probe.Decode(raw[i]);
        if (!fits(check)) return false;
        for (unsigned char& c : raw) c = keys.Decode(c);
        return true;
    };
    if (!wide) return attempt(CryptKeys<std::uint32_t>(NarrowCrcTable(), password));
    return sizeof(unsigned long) == sizeof(std::uint64_t) &&
           attempt(CryptKeys<std::uint64_t>(WideCrcTable(), password));
}

// The entry's stored bytes, as they are in the archive. False when they cannot all be read.
bool ReadRaw(unzFile zip, unsigned long size, std::vector<unsigned char>& out) {
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
    out.resize(size);
    unsigned long done = 0;
    while (done < size) {
        int got = unzReadCurrentFile(zip, out.data() + done, static_cast<unsigned>(size - done));
        if (got <= 0) break;
        done += static_cast<unsigned long>(got);
    }
    unzCloseCurrentFile(zip);
    return done == size;
}

bool Inflate(const unsigned char* in, size_t inSize, unsigned char* out, unsigned long outSize) {
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in);
    zs.avail_in = static_cast<uInt>(inSize);
    zs.next_out = out;
    // One spare byte lets an entry longer than its header says show up as an error.
    zs.avail_out = static_cast<uInt>(outSize + 1);
    int r = inflate(&zs, Z_FINISH);
    bool ok = r == Z_STREAM_END && zs.total_out == outSize;
    inflateEnd(&zs);
    return ok;
}

}  // namespace

int JFILESYS::OpenPack(const char* packName) {
    ClosePack();
    if (!packName) return -1;
    pack = unzOpen(plat::NormPath(packName).c_str());
    return pack ? 1 : -1;
}

int JFILESYS::FindEntry(const char* name) {
    unzFile zip = static_cast<unzFile>(pack);
    entrySize = 0;
    if (!zip || !name) return -1;
    if (unzGoToFirstFile(zip) != UNZ_OK) return -1;
    const size_t wanted = std::strlen(name);
    for (;;) {
        unz_file_info info;
        if (unzGetCurrentFileInfo(zip, &info, entryName, sizeof entryName, nullptr, 0, nullptr, 0) !=
            UNZ_OK)
            return -1;
        entryName[sizeof entryName - 1] = '\0';
        bool match = info.size_filename == wanted;
        if (match && wanted < sizeof entryName) {
            match = std::strcmp(name, entryName) == 0;
        } else if (match) {
            // Too long for the buffer: compare against the whole stored name.
            std::string full(info.size_filename + 1, '\0');
            unz_file_info again;
            match = unzGetCurrentFileInfo(zip, &again, full.data(), static_cast<uLong>(full.size()),
                                          nullptr, 0, nullptr, 0) == UNZ_OK &&
                    std::memcmp(full.data(), name, wanted) == 0;
        }
        if (match) {
            entrySize = info.uncompressed_size;
            return 1;
        }
        if (unzGoToNextFile(zip) != UNZ_OK) break;
    }
    plat::LogLine(std::string("Zip not find ") + name);
    return -1;
}

int JFILESYS::ReadEntry(const char* password) {
    unzFile zip = static_cast<unzFile>(pack);
    FreeData();
    if (!zip) return -1;
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return -1;
    entrySize = info.uncompressed_size;
    const bool encrypted = (info.flag & 1) != 0;
    if (entrySize >= INT_MAX || info.compressed_size >= INT_MAX) return -1;
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return -1;
    if (encrypted && (!password || info.compressed_size < kCryptHeaderSize)) return -1;

    std::vector<unsigned char> raw;
    if (!ReadRaw(zip, info.compressed_size, raw)) {
        plat::LogLine("ReadError");
        return -1;
    }
    entryData = new unsigned char[entrySize + 1];
    enum class Outcome { BadHeader, ReadError, CrcMismatch, Ok };
    // Decodes one decrypted (or plain) copy of the stored bytes into the entry buffer.
    auto decode = [&](const std::vector<unsigned char>& bytes, size_t skip) {
        const unsigned char* body = bytes.data() + skip;
        const size_t bodySize = bytes.size() - skip;
        bool ok;
        if (info.compression_method == 0) {
            ok = bodySize == entrySize;
            if (ok && entrySize > 0) std::memcpy(entryData, body, entrySize);
        } else {
            ok = Inflate(body, bodySize, entryData, entrySize);
        }
        if (!ok) return Outcome::ReadError;
        return crc32(0L, entryData, static_cast<uInt>(entrySize)) == info.crc ? Outcome::Ok
                                                                              : Outcome::CrcMismatch;
    };
    Outcome outcome = Outcome::BadHeader;
    if (!encrypted) {
        outcome = decode(raw, 0);
    } else {
        // The header check passes by chance for one key schedule in 256, so a schedule whose data
        // then fails does not rule out the other one.
        for (bool wide : {false, true}) {
            std::vector<unsigned char> plain = raw;
            if (!Decrypt(plain, info, password, wide)) continue;
            Outcome o = decode(plain, kCryptHeaderSize);
            if (outcome == Outcome::BadHeader || o == Outcome::Ok) outcome = o;
            if (o == Outcome::Ok) break;
        }
    }
    if (outcome == Outcome::ReadError) plat::LogLine("ReadError");
    if (outcome == Outcome::CrcMismatch)
        plat::LogLine(std::string("pack entry '") + entryName + "': CRC mismatch");
    if (outcome != Outcome::Ok) {
        FreeData();
        return -1;
    }
    return 1;
}

int JFILESYS::FreeData() {
    delete[] entryData;
    entryData = nullptr;
    return 1;
}

int JFILESYS::ClosePack() {
    if (pack) unzClose(static_cast<unzFile>(pack));
    pack = nullptr;
    return 1;
}

int JFILESYS::LoadEntry(const char* name) {
    if (!chPackName || !chPackPass || !name) return -1;
    int result = -1;
    if (OpenPack(chPackName) == 1 && FindEntry(name) == 1 && ReadEntry(chPackPass) == 1) result = 1;
    FreeData();
    ClosePack();
    if (result != 1)
        plat::LogLine(std::string("\n\n\nError loading zip file named | ") + chPackName + "| file | " +
                      name + "| pass | " + chPackPass + " |\n\n\n");
    return result;
}
