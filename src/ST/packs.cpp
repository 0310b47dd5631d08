// Resource packs: zip archives with every entry encrypted by the traditional PKWARE scheme.
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <minizip/unzip.h>
#include <zlib.h>

#include "ST/filesys.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The zip library as shipped is built without decryption, so entries are read raw and
// decrypted and inflated here. Packs come from the game folder, which players edit: the sizes an
// entry claims are checked against the pack file and a cap before anything is allocated. Every entry is checked twice: the last byte of its decrypted
// 12-byte encryption header must match its CRC (or, for streamed entries, its time), which
// rejects a wrong password at once, and the CRC of the data read must match, which rejects
// damaged data.
constexpr unsigned kCryptHeaderSize = 12;

// The traditional PKWARE key schedule, over zlib's CRC table.
struct CryptKeys {
    explicit CryptKeys(const char* password) {
        for (const char* p = password; *p; ++p) Update(static_cast<unsigned char>(*p));
    }
    static std::uint32_t Crc(std::uint32_t c, unsigned b) {
        return static_cast<std::uint32_t>(get_crc_table()[(c ^ b) & 0xff]) ^ (c >> 8);
    }
    void Update(unsigned c) {
        k[0] = Crc(k[0], c);
        k[1] = (k[1] + (k[0] & 0xff)) * 134775813u + 1;
        k[2] = Crc(k[2], k[1] >> 24);
    }
    unsigned char Decode(unsigned char c) {
        unsigned temp = (k[2] & 0xffff) | 2;
        c = static_cast<unsigned char>(c ^ (((temp * (temp ^ 1)) >> 8) & 0xff));
        Update(c);
        return c;
    }
    std::uint32_t k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

// Decrypts raw in place; false when its header check fails (raw is then unusable).
bool Decrypt(std::vector<unsigned char>& raw, const unz_file_info& info, const char* password) {
    CryptKeys keys(password);
    CryptKeys probe = keys;
    unsigned check = 0;
    for (unsigned i = 0; i < kCryptHeaderSize; ++i) check = probe.Decode(raw[i]);
    const bool fits = check == ((info.crc >> 24) & 0xff) ||
                      ((info.flag & 8) != 0 && check == ((info.dosDate >> 8) & 0xff));
    if (!fits) return false;
    for (unsigned char& c : raw) c = keys.Decode(c);
    return true;
}

// The largest entry a pack may hold once inflated: far above any picture or track the game
// ships, far below what would exhaust memory.
constexpr unsigned long kMaxEntryBytes = 64ul << 20;
// Deflate cannot shrink data by more than about 1032:1, so a larger claim is a lie.
constexpr unsigned long kMaxDeflateRatio = 1032;

// Whether the sizes an entry's header claims can be true of this pack file.
bool SizesPlausible(const unz_file_info& info, unsigned long long packBytes, bool encrypted) {
    const unsigned long packed = info.compressed_size, size = info.uncompressed_size;
    if (size > kMaxEntryBytes || packed > packBytes) return false;
    const unsigned long body = encrypted ? packed - kCryptHeaderSize : packed;
    if (info.compression_method == 0) return body == size;
    return size / kMaxDeflateRatio <= body;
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
    const std::string path = plat::NormPath(packName);
    // Only a regular file: a pipe or a device named like a pack would block or never end.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    packBytes = static_cast<unsigned long long>(st.st_size);
    pack = unzOpen(path.c_str());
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
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED) return -1;
    if (encrypted && (!password || info.compressed_size < kCryptHeaderSize)) return -1;
    if (!SizesPlausible(info, packBytes, encrypted)) {
        plat::LogLine(std::string("pack entry '") + entryName + "': sizes do not fit the pack");
        return -1;
    }

    enum class Outcome { BadHeader, ReadError, CrcMismatch, Ok };
    Outcome outcome = Outcome::BadHeader;
    try {
        std::vector<unsigned char> raw;
        if (!ReadRaw(zip, info.compressed_size, raw)) {
            plat::LogLine("ReadError");
            return -1;
        }
        if (!encrypted || Decrypt(raw, info, password)) {
            const size_t skip = encrypted ? kCryptHeaderSize : 0;
            const unsigned char* body = raw.data() + skip;
            const size_t bodySize = raw.size() - skip;
            entryData = new unsigned char[entrySize + 1];
            bool ok;
            if (info.compression_method == 0) {
                ok = bodySize == entrySize;
                if (ok && entrySize > 0) std::memcpy(entryData, body, entrySize);
            } else {
                ok = Inflate(body, bodySize, entryData, entrySize);
            }
            if (!ok)
                outcome = Outcome::ReadError;
            else if (crc32(0L, entryData, static_cast<uInt>(entrySize)) == info.crc)
                outcome = Outcome::Ok;
            else
                outcome = Outcome::CrcMismatch;
        }
    } catch (const std::bad_alloc&) {
        plat::LogLine(std::string("pack entry '") + entryName + "': out of memory");
        outcome = Outcome::ReadError;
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
