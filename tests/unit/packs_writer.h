// Writes real resource packs for tests: zip archives whose entries are encrypted with the
// traditional PKWARE scheme, stored or deflated, readable by standard zip tools.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "ST/filesys.h"

namespace testpack {

struct Entry {
    std::string name;
    std::string data;
    bool deflate = true;
    const char* password = PACK_PASSWORD;  // null: not encrypted
};

// Traditional PKWARE encryption, done here: the zip library's own encryption writes entries
// that standard tools reject on 64-bit builds, so entries go in raw, already encrypted.
struct Keys {
    explicit Keys(const char* password) {
        for (const char* p = password; *p; ++p) Update(static_cast<unsigned char>(*p));
    }
    void Update(unsigned c) {
        k[0] = Crc(k[0], c);
        k[1] = (k[1] + (k[0] & 0xff)) * 134775813u + 1;
        k[2] = Crc(k[2], k[1] >> 24);
    }
    unsigned char Encode(unsigned char c) {
        unsigned temp = (k[2] & 0xffff) | 2;
        unsigned char out = static_cast<unsigned char>(c ^ (((temp * (temp ^ 1)) >> 8) & 0xff));
        Update(c);
        return out;
    }
    static std::uint32_t Crc(std::uint32_t c, unsigned b) {
        return static_cast<std::uint32_t>(get_crc_table()[(c ^ b) & 0xff]) ^ (c >> 8);
    }
    std::uint32_t k[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

inline std::string RawDeflate(const std::string& in) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, static_cast<uLong>(in.size())) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline void WritePack(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zf);
    for (const Entry& e : entries) {
        zip_fileinfo zi;
        std::memset(&zi, 0, sizeof zi);
        zi.dosDate = 0x5A215C00;
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()),
                          static_cast<uInt>(e.data.size()));
        std::string body = e.deflate ? RawDeflate(e.data) : e.data;
        if (e.password) {
            std::string header = "0123456789";
            header += static_cast<char>((crc >> 16) & 0xff);
            header += static_cast<char>((crc >> 24) & 0xff);
            body = header + body;
            Keys keys(e.password);
            for (char& c : body) c = static_cast<char>(keys.Encode(static_cast<unsigned char>(c)));
        }
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip4(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                               e.deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 1,
                                               -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                               0, e.password ? 1 : 0));
        if (!body.empty()) {
            ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zf, body.data(), static_cast<unsigned>(body.size())));
        }
        ASSERT_EQ(ZIP_OK, zipCloseFileInZipRaw(zf, static_cast<uLong>(e.data.size()), crc));
    }
    ASSERT_EQ(ZIP_OK, zipClose(zf, nullptr));
}

// The same entries through the zip library's own password API, whose key schedule differs from
// the standard one on 64-bit builds; the game refuses such entries.
inline void WritePackWithLibraryCrypt(const std::string& path, const std::vector<Entry>& entries) {
    zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zf);
    for (const Entry& e : entries) {
        zip_fileinfo zi;
        std::memset(&zi, 0, sizeof zi);
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()),
                          static_cast<uInt>(e.data.size()));
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip3(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                               e.deflate ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 0,
                                               -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, e.password,
                                               crc));
        if (!e.data.empty()) {
            ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())));
        }
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zf));
    }
    ASSERT_EQ(ZIP_OK, zipClose(zf, nullptr));
}

}  // namespace testpack
