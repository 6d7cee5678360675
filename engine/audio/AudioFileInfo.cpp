#include "engine/audio/AudioFileInfo.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }

AudioFileInfo inspectWav(const uint8_t* data, size_t size) {
  AudioFileInfo info;
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return info;
  uint32_t byteRate = 0;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* chunk = data + pos;
    uint32_t length = le32(chunk + 4);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16 && pos + 8 + 16 <= size) {
      const uint16_t channels = le16(chunk + 10);
      const uint32_t sampleRate = le32(chunk + 12);
      // No channel, or a rate of 0 or beyond an int (it would read as negative), is no sound format.
      if (channels == 0 || sampleRate == 0 || sampleRate > uint32_t(INT32_MAX)) return AudioFileInfo{};
      info.channels = channels;
      info.sampleRate = static_cast<int>(sampleRate);
      byteRate = le32(chunk + 16);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || byteRate == 0) return AudioFileInfo{};
      // A writer that never patched the size leaves 0 or 0xFFFFFFFF: take what the file holds.
      uint64_t available = size - (pos + 8);
      uint64_t bytes = (length == 0 || length > available) ? available : length;
      info.format = AudioFormat::Wav;
      info.duration = static_cast<float>(static_cast<double>(bytes) / byteRate);
      return info;
    }
    pos += 8 + static_cast<size_t>(length) + (length & 1);  // chunks are padded to even sizes
    if (length > size) break;
  }
  return AudioFileInfo{};
}

struct FrameHeader {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
  int sampleRate = 0;
  int samplesPerFrame = 0;
  int length = 0;  // bytes, header included
  int channels = 0;
};

bool parseFrameHeader(const uint8_t* p, FrameHeader* h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  int versionBits = (p[1] >> 3) & 3;
  int layerBits = (p[1] >> 1) & 3;
  int bitrateIndex = (p[2] >> 4) & 15;
  int rateIndex = (p[2] >> 2) & 3;
  int padding = (p[2] >> 1) & 1;
  if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  static const int BITRATES_V1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int BITRATES_V2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int RATES[] = {44100, 48000, 32000};
  h->version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  int bitrate = (h->version == 1 ? BITRATES_V1 : BITRATES_V2)[bitrateIndex] * 1000;
  h->sampleRate = RATES[rateIndex] / (h->version == 1 ? 1 : h->version == 2 ? 2 : 4);
  h->samplesPerFrame = h->version == 1 ? 1152 : 576;
  h->length = (h->samplesPerFrame / 8) * bitrate / h->sampleRate + padding;
  h->channels = ((p[3] >> 6) & 3) == 3 ? 1 : 2;
  return h->length > 4;
}

AudioFileInfo inspectMp3(const uint8_t* data, size_t size) {
  size_t pos = 0;
  // An ID3v2 tag comes first: "ID3", version, flags, and a size of four 7-bit bytes.
  if (size >= 10 && std::memcmp(data, "ID3", 3) == 0) {
    size_t tag = (size_t(data[6] & 0x7F) << 21) | (size_t(data[7] & 0x7F) << 14) | (size_t(data[8] & 0x7F) << 7) |
                 size_t(data[9] & 0x7F);
    pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
  }
  // The first frame is the first header followed by another where its length says.
  FrameHeader first;
  size_t limit = size > 4 ? size - 4 : 0;
  for (; pos < limit; ++pos) {
    if (!parseFrameHeader(data + pos, &first)) continue;
    size_t next = pos + static_cast<size_t>(first.length);
    FrameHeader second;
    if (next + 4 <= size && !parseFrameHeader(data + next, &second)) continue;
    break;
  }
  if (pos >= limit) return AudioFileInfo{};

  AudioFileInfo info;
  info.format = AudioFormat::Mp3;
  info.sampleRate = first.sampleRate;
  info.channels = first.channels;
  // A Xing/Info frame sits after the side information and counts the frames of the whole stream.
  int sideInfo = first.version == 1 ? (first.channels == 1 ? 17 : 32) : (first.channels == 1 ? 9 : 17);
  size_t xing = pos + 4 + static_cast<size_t>(sideInfo);
  if (xing + 12 <= size && (std::memcmp(data + xing, "Xing", 4) == 0 || std::memcmp(data + xing, "Info", 4) == 0)) {
    uint32_t flags = be32(data + xing + 4);
    if (flags & 1) {
      uint32_t frames = be32(data + xing + 8);
      double samples = static_cast<double>(frames) * first.samplesPerFrame;
      // An encoder tag after the optional fields gives the encoder's delay and padding in samples, so the
      // length is that of the audio itself rather than of whole frames.
      size_t tag = xing + 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
      if (tag + 24 <= size && (std::memcmp(data + tag, "LAME", 4) == 0 || std::memcmp(data + tag, "Lavc", 4) == 0 ||
                               std::memcmp(data + tag, "Lavf", 4) == 0)) {
        const uint8_t* p = data + tag + 21;
        double delay = (p[0] << 4) | (p[1] >> 4);
        double padding = ((p[1] & 0x0F) << 8) | p[2];
        if (delay + padding < samples) samples -= delay + padding;
      }
      info.duration = static_cast<float>(samples / first.sampleRate);
      return info;
    }
  }
  double seconds = 0;
  FrameHeader h;
  while (pos + 4 <= size && parseFrameHeader(data + pos, &h)) {
    seconds += static_cast<double>(h.samplesPerFrame) / h.sampleRate;
    pos += static_cast<size_t>(h.length);
  }
  info.duration = static_cast<float>(seconds);
  return info;
}

}  // namespace

AudioFileInfo inspectAudioFile(const uint8_t* data, size_t size) {
  if (!data) return AudioFileInfo{};
  AudioFileInfo wav = inspectWav(data, size);
  if (wav.format != AudioFormat::Unknown) return wav;
  return inspectMp3(data, size);
}

}  // namespace engine
