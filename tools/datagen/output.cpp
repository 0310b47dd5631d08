#include "output.h"

namespace datagen {

void Output::AddPng(const std::string& pack, const std::string& name, const Image& img) {
  std::string bytes = EncodePng(img);
  std::lock_guard lock(mu_);
  packs_[pack][name] = std::move(bytes);
  images_[pack + "/" + name] = img;
}

void Output::AddJpeg(const std::string& pack, const std::string& name, const Image& img, int quality) {
  std::string bytes = EncodeJpeg(img, quality);
  std::lock_guard lock(mu_);
  packs_[pack][name] = std::move(bytes);
  images_[pack + "/" + name] = img;
}

void Output::AddBlob(const std::string& pack, const std::string& name, std::string bytes) {
  std::lock_guard lock(mu_);
  packs_[pack][name] = std::move(bytes);
}

void Output::AddFile(const std::string& path, std::string bytes) {
  std::lock_guard lock(mu_);
  files_[path] = std::move(bytes);
}

}  // namespace datagen
