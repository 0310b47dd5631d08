// Ogg Vorbis streams written bit by bit for tests: valid headers with one chosen value set the
// way a hostile file sets it, and audio packets that make the decoder use it. A normal encoder
// never writes these; ogg_tone.h makes the ordinary kind.
#pragma once

#include <ogg/ogg.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "unit/ogg_tone.h"

namespace testsound {

// Codebooks that no floor or residue uses, after the two the stream plays with: the decoder
// still builds tables for each when decoding starts. Each has `entries` codewords making a
// complete code (of one length or two), of dimension `dim`, with values of map type `mapType`
// (0 none, 1 a lattice, 2 one per entry and dimension), one bit a value.
struct ExtraBooks {
    long entries = 2;
    int dim = 1;
    int mapType = 0;
    int count = 1;
};

struct CraftedVorbis {
    int channels = 1;
    long rate = 22050;
    // The residue's second-stage codebook: a residue of type 0 splits each partition by the
    // book's dimension, so 0 here is the value that reaches a divide.
    int stageBookDim = 1;
    int residueType = 0;
    // Floor type 1 (what encoders write) or 0 (line spectral pairs, coded with the stage book).
    int floorType = 1;
    // The length of the stage book's second codeword: 1 makes a complete code of two one-bit
    // words; 2 leaves the code incomplete, which the decoder cannot build its tables for.
    int stageBookSecondLength = 1;
    // Audio packets of 128 frames each: 400 make 2.3 s.
    int audioPackets = 400;
    // Granule position of the last packet: the frames the stream claims (the first packet
    // gives none, each later one 128).
    long long frames = 399 * 128;
    std::vector<ExtraBooks> extraBooks{};
};

namespace craft {

struct Bits {
    oggpack_buffer b;
    Bits() { oggpack_writeinit(&b); }
    ~Bits() { oggpack_writeclear(&b); }
    Bits(const Bits&) = delete;
    Bits& operator=(const Bits&) = delete;
    void Put(unsigned long value, int bits) { oggpack_write(&b, value, bits); }
    void Fields(std::initializer_list<std::pair<unsigned long, int>> fields) {
        for (const auto& [value, bits] : fields) Put(value, bits);
    }
    void Text(const char* s) {
        for (; *s; ++s) Put((unsigned char)*s, 8);
    }
    // A header packet's type and name.
    void Header(int type) {
        Put(unsigned(type), 8);
        Text("vorbis");
    }
    std::string Bytes() {
        return std::string(reinterpret_cast<const char*>(oggpack_get_buffer(&b)),
                           size_t(oggpack_bytes(&b)));
    }
};

// Two entries, of one bit and of `secondLength` bits, with values (maptype 2) when `values`
// and dim ask for them.
inline void Codebook(Bits& w, int dim, bool values, int secondLength = 1) {
    w.Fields({{0x564342, 24}, {unsigned(dim), 16}, {2, 24}});
    // Unordered, every entry used, and the two lengths.
    w.Fields({{0, 1}, {0, 1}, {0, 5}, {unsigned(secondLength - 1), 5}});
    if (!values) {
        w.Put(0, 4);
        return;
    }
    // Map type 2 from 0.0 in steps of 1.0 (as Vorbis packs a float), one bit a value.
    w.Fields({{2, 4}, {0, 32}, {788ul << 21 | 1, 32}, {0, 4}, {0, 1}});
    for (int i = 0; i < 2 * dim; ++i) w.Put(unsigned(i & 1), 1);
}

inline int Log2(long v) {
    int n = 0;
    while (v >> (n + 1)) ++n;
    return n;
}

// One of ExtraBooks: codeword lengths in order, so a million entries take a few bytes. With
// L = floor(log2 entries), 2^(L+1) - entries words of L bits and the rest of L + 1 bits.
inline void ExtraBook(Bits& w, const ExtraBooks& x) {
    w.Fields({{0x564342, 24}, {unsigned(x.dim), 16}, {unsigned(x.entries), 24}});
    w.Put(1, 1);  // ordered
    auto count = [](long v) { return Log2(v) + 1; };  // the bits the decoder reads a count in
    if (x.entries == 1) {
        w.Fields({{0, 5}, {1, 1}});
    } else {
        const int length = Log2(x.entries);
        const long shorter = (2l << length) - x.entries;
        w.Put(unsigned(length - 1), 5);
        w.Put(unsigned(shorter), count(x.entries));
        if (shorter < x.entries) w.Put(unsigned(x.entries - shorter), count(x.entries - shorter));
    }
    w.Put(unsigned(x.mapType), 4);
    if (x.mapType == 0) return;
    // From 0.0 in steps of 1.0, one bit a value, as many values as the decoder reads.
    w.Fields({{0, 32}, {788ul << 21 | 1, 32}, {0, 4}, {0, 1}});
    long values = x.entries * x.dim;
    if (x.mapType == 1) {
        values = 1;
        auto fits = [&](long v) {
            long acc = 1;
            for (int k = 0; k < x.dim; ++k) {
                if (acc > x.entries / v) return false;
                acc *= v;
            }
            return true;
        };
        while (fits(values + 1)) ++values;
    }
    for (long i = 0; i < values; ++i) w.Put(unsigned(i & 1), 1);
}

}  // namespace craft

inline std::string CraftVorbis(const CraftedVorbis& c) {
    using craft::Bits;
    std::string id, comments, setup;
    {
        Bits w;
        w.Header(1);
        w.Fields({{0, 32}, {unsigned(c.channels), 8}, {unsigned(c.rate), 32}});
        w.Fields({{0, 32}, {0, 32}, {0, 32}});  // no bitrates
        w.Fields({{8, 4}, {8, 4}, {1, 1}});     // 256-sample blocks, short and long
        id = w.Bytes();
    }
    {
        Bits w;
        w.Header(3);
        w.Put(5, 32);
        w.Text("craft");
        w.Fields({{0, 32}, {1, 1}});  // no comments
        comments = w.Bytes();
    }
    {
        Bits w;
        w.Header(5);
        // Two codebooks: the stage book, then the partition book, which is left zeroed when
        // the decoder fails to build the tables of a book before it.
        int books = 2;
        for (const ExtraBooks& x : c.extraBooks) books += x.count;
        w.Put(unsigned(books - 1), 8);
        craft::Codebook(w, c.stageBookDim, true, c.stageBookSecondLength);
        craft::Codebook(w, 1, false);
        for (const ExtraBooks& x : c.extraBooks)
            for (int k = 0; k < x.count; ++k) craft::ExtraBook(w, x);
        w.Fields({{0, 6}, {0, 16}});  // time domain: one placeholder
        if (c.floorType == 0) {
            // Order 2 at 22050 Hz on a bark map of 64, 6-bit amplitudes, coded with book 0.
            w.Fields({{0, 6}, {0, 16}, {2, 8}, {22050, 16}, {64, 16}, {6, 6}, {100, 8}});
            w.Fields({{0, 4}, {0, 8}});
        } else {
            // One floor of type 1 with its two fixed points, at 0 and 128.
            w.Fields({{0, 6}, {1, 16}, {0, 5}, {0, 2}, {7, 4}});
        }
        // One residue over 0-128 in partitions of 16, of one class, coded by book 1; the class
        // has a first stage coded with book 0.
        w.Fields({{0, 6}, {unsigned(c.residueType), 16}, {0, 24}, {128, 24}, {15, 24}});
        w.Fields({{0, 6}, {1, 8}, {1, 3}, {0, 1}, {0, 8}});
        // One mapping (one submap, no coupling) and one mode (short blocks, mapping 0).
        w.Fields({{0, 6}, {0, 16}, {0, 1}, {0, 1}, {0, 2}, {0, 8}, {0, 8}, {0, 8}});
        w.Fields({{0, 6}, {0, 1}, {0, 16}, {0, 16}, {0, 8}, {1, 1}});
        setup = w.Bytes();
    }

    ogg_stream_state os;
    ogg_stream_init(&os, 0x5eed);
    std::string out;
    ogg_page page;
    auto put = [&](const ogg_page& p) { AppendPage(out, p); };
    long long packetNo = 0;
    auto packet = [&](std::string& bytes, bool bos, bool eos, long long granule) {
        ogg_packet op{};
        op.packet = reinterpret_cast<unsigned char*>(bytes.data());
        op.bytes = long(bytes.size());
        op.b_o_s = bos;
        op.e_o_s = eos;
        op.granulepos = granule;
        op.packetno = packetNo++;
        ogg_stream_packetin(&os, &op);
    };
    packet(id, true, false, 0);
    while (ogg_stream_flush(&os, &page)) put(page);
    packet(comments, false, false, 0);
    packet(setup, false, false, 0);
    while (ogg_stream_flush(&os, &page)) put(page);
    for (int i = 0; i < c.audioPackets; ++i) {
        Bits w;
        w.Put(0, 1);  // audio
        for (int ch = 0; ch < c.channels; ++ch) {
            if (c.floorType == 0)
                w.Fields({{32, 6}, {0, 1}, {0, 1}, {1, 1}});  // amplitude, book, coefficients
            else
                w.Fields({{1, 1}, {100, 8}, {100, 8}});  // used, both fixed points
        }
        // Partition words and stage entries: all zero bits, more than the residue reads.
        for (int k = 0; k < 8; ++k) w.Put(0, 32);
        std::string audio = w.Bytes();
        const bool last = i + 1 == c.audioPackets;
        packet(audio, false, last, last ? c.frames : i * 128ll);
    }
    while (ogg_stream_flush(&os, &page)) put(page);
    ogg_stream_clear(&os);
    return out;
}

}  // namespace testsound
