#include "pack_writer.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "noise.h"

namespace datagen {

namespace {

// Traditional PKWARE stream cipher with the standard 32-bit CRC table. The zip
// library's own encryption reads that table through 64-bit words on this
// platform, which standard unzip tools reject, so entries are encrypted here and
// handed to the library raw.
class ZipCrypto {
 public:
  explicit ZipCrypto(const std::string& password) {
    for (unsigned char c : password) Update(c);
  }
  unsigned char Encode(unsigned char c) {
    const uint32_t t = (k_[2] & 0xffff) | 2;
    const unsigned char out = static_cast<unsigned char>(c ^ (((t * (t ^ 1)) >> 8) & 0xff));
    Update(c);
    return out;
  }

 private:
  static uint32_t Crc(uint32_t c, unsigned b) { return uint32_t(get_crc_table()[(c ^ b) & 0xff]) ^ (c >> 8); }
  void Update(unsigned c) {
    k_[0] = Crc(k_[0], c);
    k_[1] = (k_[1] + (k_[0] & 0xff)) * 134775813u + 1;
    k_[2] = Crc(k_[2], k_[1] >> 24);
  }
  uint32_t k_[3] = {0x12345678u, 0x23456789u, 0x34567890u};
};

std::string RawDeflate(const std::string& in) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, uLong(in.size())) + 16, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = uInt(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

bool AddEntry(zipFile zf, const std::string& pack, const std::string& name, const std::string& data,
              const std::string& password) {
  zip_fileinfo info{};
  info.tmz_date.tm_year = 1980;
  info.tmz_date.tm_mday = 1;
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  // The ten leading header bytes only need to be unpredictable to an attacker,
  // which a game pack is not; deriving them from the names keeps output repeatable.
  std::string body;
  uint32_t h = HashString(pack + "/" + name);
  for (int i = 0; i < 10; ++i) body += char((h = Hash32(h + uint32_t(i))) & 0xff);
  body += char((crc >> 16) & 0xff);
  body += char((crc >> 24) & 0xff);
  body += RawDeflate(data);
  ZipCrypto keys(password);
  for (char& c : body) c = char(keys.Encode(static_cast<unsigned char>(c)));
  if (zipOpenNewFileInZip4(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1, -MAX_WBITS, 8,
                           Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1) != ZIP_OK)
    return false;
  const bool ok = zipWriteInFileInZip(zf, body.data(), unsigned(body.size())) == ZIP_OK;
  return zipCloseFileInZipRaw(zf, uLong(data.size()), crc) == ZIP_OK && ok;
}

}  // namespace

bool WritePack(const std::string& path, const PackEntries& entries, const std::string& password,
               std::string* error) {
  const std::string tmp = path + ".tmp";
  zipFile zf = zipOpen64(tmp.c_str(), APPEND_STATUS_CREATE);
  if (!zf) {
    *error = "cannot create " + tmp;
    return false;
  }
  const std::string pack = path.substr(path.rfind('/') + 1);
  for (const auto& [name, data] : entries) {
    if (!AddEntry(zf, pack, name, data, password)) {
      *error = "cannot write entry " + name + " into " + tmp;
      zipClose(zf, nullptr);
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (zipClose(zf, nullptr) != ZIP_OK) {
    *error = "cannot finish " + tmp;
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    *error = "cannot rename " + tmp + " to " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace datagen
