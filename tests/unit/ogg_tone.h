// Ogg Vorbis bytes of a soft tone for tests: the only sound format the game accepts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <vorbis/vorbisenc.h>

namespace testsound {

// Appends an Ogg page's bytes.
inline void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// A tone of exactly `samples` frames at rate Hz on every one of channels, encoded at quality
// 0.1 unless asked otherwise (-0.1 to 1.0).
inline std::string OggToneFrames(long samples, int rate, int channels, float quality = 0.1f) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::string out;
    ogg_page og;
    auto put = [&](const ogg_page& page) { AppendPage(out, page); };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og)) put(og);
    long done = 0;
    bool eos = false;
    while (!eos) {
        const long n = std::min(1024l, samples - done);
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (int c = 0; c < channels; ++c)
                for (long i = 0; i < n; ++i) buf[c][i] = 0.1f * std::sin(float(done + i) * 0.05f);
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A tone, seconds long, at rate Hz on every one of channels (mono 22050 Hz unless asked
// otherwise).
inline std::string OggTone(float seconds, int rate = 22050, int channels = 1) {
    return OggToneFrames(long(seconds * rate), rate, channels);
}

}  // namespace testsound
