#include "synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace datagen::synth {

double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

static Mono Make(double seconds) { return Mono(size_t(seconds * kRate), 0.f); }

Mono Bell(double hz, double seconds, double decay, double brightness) {
  Mono m = Make(seconds);
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / kRate;
    const double env = std::exp(-t / decay) * std::min(1.0, t / 0.002);
    const double modEnv = brightness * std::exp(-t / (decay * 0.3));
    const double mod = modEnv * std::sin(2 * M_PI * hz * 3.5 * t);
    m[i] = float(env * (0.8 * std::sin(2 * M_PI * hz * t + mod) + 0.2 * std::sin(2 * M_PI * hz * 2.01 * t) * std::exp(-t / (decay * 0.4))));
  }
  return m;
}

Mono Marimba(double hz, double seconds) {
  Mono m = Make(seconds);
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / kRate;
    const double a = std::min(1.0, t / 0.003);
    m[i] = float(a * (std::exp(-t / 0.35) * std::sin(2 * M_PI * hz * t) +
                      0.35 * std::exp(-t / 0.06) * std::sin(2 * M_PI * hz * 3.99 * t) +
                      0.12 * std::exp(-t / 0.02) * std::sin(2 * M_PI * hz * 9.2 * t)));
  }
  return m;
}

Mono Kalimba(double hz, double seconds) {
  Mono m = Make(seconds);
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / kRate;
    const double a = std::min(1.0, t / 0.002);
    m[i] = float(a * (std::exp(-t / 0.9) * std::sin(2 * M_PI * hz * t) +
                      0.3 * std::exp(-t / 0.15) * std::sin(2 * M_PI * hz * 5.95 * t) +
                      0.1 * std::exp(-t / 0.04) * std::sin(2 * M_PI * hz * 11.3 * t)));
  }
  return m;
}

Mono Piano(double hz, double seconds) {
  Mono m = Make(seconds);
  const double amps[6] = {1.0, 0.45, 0.22, 0.12, 0.06, 0.03};
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / kRate;
    const double a = std::min(1.0, t / 0.006);
    double v = 0;
    for (int k = 0; k < 6; ++k) {
      const double f = hz * (k + 1) * (1 + 0.0004 * k * k);
      v += amps[k] * std::exp(-t * (1.2 + k * 0.9)) * std::sin(2 * M_PI * f * t);
    }
    m[i] = float(a * v * 0.6);
  }
  LowPass(m, 2600);
  return m;
}

Mono Click(double hz, double seconds, double decay, double noise, uint32_t seed) {
  Mono m = Make(seconds);
  Noise n(seed);
  double lp = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / kRate;
    const double body = std::exp(-t / decay) * (std::sin(2 * M_PI * hz * t) + 0.5 * std::sin(2 * M_PI * hz * 1.53 * t));
    lp += 0.35 * (n.Next() - lp);
    const double tr = noise * std::exp(-t / 0.004) * lp;
    m[i] = float(body * std::min(1.0, t / 0.0006) + tr);
  }
  return m;
}

Mono Swish(double seconds, double hz0, double hz1, double q, uint32_t seed) {
  Mono m = Make(seconds);
  Noise n(seed);
  double low = 0, band = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    const double t = double(i) / m.size();
    const double hz = hz0 * std::pow(hz1 / hz0, t);
    const double f = 2 * std::sin(M_PI * std::min(hz, kRate / 6.0) / kRate);
    const double x = n.Next();
    low += f * band;
    const double high = x - low - band / q;
    band += f * high;
    const double env = std::sin(M_PI * std::pow(t, 0.7));
    m[i] = float(band * env);
  }
  return m;
}

void AddAt(Mono& dst, const Mono& src, double at, double gain) {
  const size_t off = size_t(at * kRate);
  for (size_t i = 0; i < src.size() && off + i < dst.size(); ++i) dst[off + i] += float(src[i] * gain);
}

void AddLoop(Mono& dst, const Mono& src, double at, double gain) {
  const size_t off = size_t(at * kRate), n = dst.size();
  for (size_t i = 0; i < src.size(); ++i) dst[(off + i) % n] += float(src[i] * gain);
}

void LowPass(Mono& m, double hz) {
  const double a = 1 - std::exp(-2 * M_PI * hz / kRate);
  double y = 0;
  for (float& v : m) v = float(y += a * (v - y));
}

void HighPass(Mono& m, double hz) {
  const double a = 1 - std::exp(-2 * M_PI * hz / kRate);
  double y = 0;
  for (float& v : m) {
    y += a * (v - y);
    v = float(v - y);
  }
}

void Fade(Mono& m, double inSec, double outSec) {
  const size_t in = size_t(inSec * kRate), out = size_t(outSec * kRate);
  for (size_t i = 0; i < in && i < m.size(); ++i) m[i] *= float(i) / in;
  for (size_t i = 0; i < out && i < m.size(); ++i) m[m.size() - 1 - i] *= float(i) / out;
}

void Normalize(Mono& m, double peakDb) {
  float peak = 1e-9f;
  for (float v : m) peak = std::max(peak, std::abs(v));
  const float g = float(std::pow(10.0, peakDb / 20) / peak);
  for (float& v : m) v *= g;
}

void Normalize(Stereo& s, double peakDb) {
  float peak = 1e-9f;
  for (size_t i = 0; i < s.size(); ++i) peak = std::max({peak, std::abs(s.l[i]), std::abs(s.r[i])});
  const float g = float(std::pow(10.0, peakDb / 20) / peak);
  for (size_t i = 0; i < s.size(); ++i) {
    s.l[i] *= g;
    s.r[i] *= g;
  }
}

void LoopReverb(Stereo& s, double mix, double size) {
  // Four combs and two all-passes per channel (Schroeder), slightly different per side.
  const int combL[4] = {1116, 1188, 1277, 1356}, apL[2] = {556, 441};
  const size_t n = s.size();
  for (int ch = 0; ch < 2; ++ch) {
    Mono& x = ch ? s.r : s.l;
    const Mono dry = x;
    std::vector<Mono> comb(4), ap(2);
    std::vector<size_t> ci(4, 0), ai(2, 0);
    std::vector<double> damp(4, 0);
    for (int k = 0; k < 4; ++k) comb[k].assign(size_t((combL[k] + ch * 23) * size), 0.f);
    for (int k = 0; k < 2; ++k) ap[k].assign(size_t(apL[k] + ch * 23), 0.f);
    Mono wet(n, 0.f);
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < n; ++i) {
        const double in = dry[i] * 0.3;
        double acc = 0;
        for (int k = 0; k < 4; ++k) {
          const double y = comb[k][ci[k]];
          damp[k] = y * 0.6 + damp[k] * 0.4;
          comb[k][ci[k]] = float(in + damp[k] * 0.84);
          ci[k] = (ci[k] + 1) % comb[k].size();
          acc += y;
        }
        for (int k = 0; k < 2; ++k) {
          const double b = ap[k][ai[k]];
          ap[k][ai[k]] = float(acc + b * 0.5);
          acc = b - acc * 0.5;
          ai[k] = (ai[k] + 1) % ap[k].size();
        }
        if (pass == 1) wet[i] = float(acc);
      }
    for (size_t i = 0; i < n; ++i) x[i] = float(dry[i] * (1 - mix) + wet[i] * mix);
  }
}

static std::string Encode(const float* const* channels, int nch, size_t frames, double q) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, nch, kRate, float(q));
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x50454C4D);
  std::string out;
  ogg_page og;
  ogg_packet hdr, hdrComm, hdrCode;
  vorbis_analysis_headerout(&vd, &vc, &hdr, &hdrComm, &hdrCode);
  ogg_stream_packetin(&os, &hdr);
  ogg_stream_packetin(&os, &hdrComm);
  ogg_stream_packetin(&os, &hdrCode);
  while (ogg_stream_flush(&os, &og)) {
    out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
    out.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
  }
  const size_t chunk = 1024;
  for (size_t pos = 0;; pos += chunk) {
    const size_t n = pos < frames ? std::min(chunk, frames - pos) : 0;
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (int c = 0; c < nch; ++c)
        for (size_t i = 0; i < n; ++i) buf[c][i] = std::clamp(channels[c][pos + i], -1.f, 1.f);
      vorbis_analysis_wrote(&vd, int(n));
    }
    bool eos = false;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
          out.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0 || eos) {
      while (ogg_stream_flush(&os, &og)) {
        out.append(reinterpret_cast<char*>(og.header), size_t(og.header_len));
        out.append(reinterpret_cast<char*>(og.body), size_t(og.body_len));
      }
      break;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::string EncodeOgg(const Mono& mono, double q) {
  const float* ch[1] = {mono.data()};
  return Encode(ch, 1, mono.size(), q);
}

std::string EncodeOgg(const Stereo& s, double q) {
  const float* ch[2] = {s.l.data(), s.r.data()};
  return Encode(ch, 2, s.size(), q);
}

}  // namespace datagen::synth
