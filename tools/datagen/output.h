// The generator's result before it touches the disk: pack entries, loose files,
// and every image kept for the contact sheet. Safe to fill from several threads.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "image.h"
#include "pack_writer.h"

namespace datagen {

class Output {
 public:
  void AddPng(const std::string& pack, const std::string& name, const Image& img);
  void AddJpeg(const std::string& pack, const std::string& name, const Image& img, int quality);
  void AddBlob(const std::string& pack, const std::string& name, std::string bytes);
  // A plain file relative to the game folder.
  void AddFile(const std::string& path, std::string bytes);

  const std::map<std::string, PackEntries>& packs() const { return packs_; }
  const std::map<std::string, std::string>& files() const { return files_; }
  const std::map<std::string, Image>& images() const { return images_; }  // "pack/entry" -> image

 private:
  std::mutex mu_;
  std::map<std::string, PackEntries> packs_;
  std::map<std::string, std::string> files_;
  std::map<std::string, Image> images_;
};

// Pack paths as the game names them.
inline constexpr const char* kLoading = "DATA/loading";
inline constexpr const char* kMenu = "DATA/menu";
inline constexpr const char* kBook = "DATA/book";
inline constexpr const char* kLevel = "DATA/level";
inline constexpr const char* kPocket = "DATA/pocket";
inline constexpr const char* kGui = "DATA/gui";
inline constexpr const char* kTrofei = "DATA/trofei";
inline constexpr const char* kEffects = "DATA/effects";
inline constexpr const char* kFonts = "DATA/fonts";
inline constexpr const char* kMusic = "DATA/music";
inline constexpr const char* kPre = "DATA/pre";
inline constexpr const char* kLow = "DATA/low";
inline constexpr const char* kHi = "DATA/hi";
inline constexpr const char* kMid = "DATA/mid";

// Each part of the data set; all write into `out`.
void MakeButtons(Output& out);
void MakePanels(Output& out);
void MakeBookAndPocket(Output& out);
void MakeTrophies(Output& out);
void MakeEffects(Output& out);
void MakeFonts(Output& out);
void MakeSounds(Output& out);
void MakeMusic(Output& out);
void MakePictures(Output& out);

}  // namespace datagen
