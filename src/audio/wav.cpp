/*
 * Converts between WAV file bytes and SoundBuffer, and changes buffers between mono and stereo in
 * place. LoadWav builds the path, reads the file and hands the bytes to DecodeWav, which finds the
 * format and data chunks before it converts any sample. EncodeWav writes the reverse direction
 * with a fixed 44-byte header. Numbers are read and written byte by byte, low byte first, so
 * neither alignment nor the machine's byte order matters.
 */
#include "audio/wav.h"

#include <cstdio>
#include <cstring>

#include "audio/synth.h"
#include "core/files.h"
#include "core/log.h"
#include "core/paths.h"

namespace audio {
namespace {

// Bytes 44 AC (hex) give 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a high top byte would be shifted into
  // the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;
// The tail that every standard WAVE_FORMAT_EXTENSIBLE sub-format GUID shares.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// A format with a single %u simply ignores b. Text beyond the 200-byte array is cut, not overrun.
std::string Format(const char* format, unsigned a, unsigned b = 0) {
  char text[200];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

bool DecodeWav(const uint8_t* data, std::size_t size, SoundBuffer& out, std::string& error) {
  // Twenty bytes cover the 12-byte file header and the first chunk's 8-byte header, so the size
  // read at offset 16 is in bounds. The size test must stay first, as it guards both comparisons.
  if (size < 20 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    error = "no es un archivo WAV (falta la cabecera RIFF/WAVE)";
    return false;
  }
  // Summed in 64 bits, so a declared size near 4 GiB cannot wrap round and pass.
  if (20 + static_cast<uint64_t>(U32(data + 16)) > size) {
    error = "el archivo WAV está cortado";
    return false;
  }
  // Walk the chunks; the walk stops at the first header or chunk body that
  // would pass the end, so nothing is read beyond the file.
  const uint8_t* fmt = nullptr;
  uint32_t fmtSize = 0;
  const uint8_t* samples = nullptr;
  uint32_t dataSize = 0;
  uint64_t pos = 12;
  while (pos + 8 <= size) {
    const uint8_t* header = data + pos;
    const uint32_t chunkSize = U32(header + 4);
    // A data chunk cut short by the end of the file ends the walk unrecorded, so without an
    // earlier one the file is refused below.
    if (pos + 8 + chunkSize > size) break;
    // Fields up to offset 15 are read later, hence the minimum of 16; a shorter format chunk is
    // passed over.
    if (std::memcmp(header, "fmt ", 4) == 0 && chunkSize >= 16) {
      fmt = header + 8;
      fmtSize = chunkSize;
    } else if (std::memcmp(header, "data", 4) == 0) {
      samples = header + 8;
      dataSize = chunkSize;
    }
    // Chunks start on even offsets: a body of 5 bytes advances 8 + 5 + 1 = 14.
    pos += 8 + static_cast<uint64_t>(chunkSize) + (chunkSize & 1u);
  }
  if (fmt == nullptr) {
    error = "el archivo WAV no tiene un bloque de formato válido";
    return false;
  }
  if (samples == nullptr || dataSize == 0) {
    error = "el archivo WAV no tiene datos de sonido completos";
    return false;
  }
  uint16_t tag = U16(fmt);
  const uint16_t channels = U16(fmt + 2);
  const uint32_t rate = U32(fmt + 4);
  const uint16_t bits = U16(fmt + 14);
  if (channels != 1 && channels != 2) {
    error = Format("el archivo WAV tiene %u canales; se admiten 1 o 2", channels);
    return false;
  }
  if (rate < kMinWavRate || rate > kMaxWavRate) {
    error = Format("frecuencia de muestreo de %u Hz fuera del rango %u..192000 Hz", rate, kMinWavRate);
    return false;
  }
  // An extensible header names the real encoding in its sub-format.
  if (tag == kTagExtensible && fmtSize >= 40 && U16(fmt + 16) >= 22 &&
      std::memcmp(fmt + 26, kGuidTail, sizeof kGuidTail) == 0) {
    // The sub-format GUID starts at offset 24: two bytes of encoding tag, then the 14 compared
    // above, ending at 40, the size required. If the tail differs, the tag stays extensible and is
    // refused below.
    tag = U16(fmt + 24);
  }
  out.sampleRate = rate;
  out.channels = channels;
  out.samples.clear();
  if (tag == kTagPcm && bits == 16) {
    // Division drops an incomplete last sample; a single data byte gives none and is refused at
    // the end.
    const std::size_t n = dataSize / 2;
    out.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) out.samples[i] = static_cast<int16_t>(U16(samples + 2 * i));
  } else if (tag == kTagPcm && bits == 8) {
    out.samples.resize(dataSize);
    for (std::size_t i = 0; i < dataSize; ++i) {
      // Unsigned 8-bit is centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      out.samples[i] = static_cast<int16_t>((static_cast<int>(samples[i]) - 128) * 256);
    }
  } else if (tag == kTagFloat && bits == 32) {
    const std::size_t n = dataSize / 4;
    out.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const uint32_t raw = U32(samples + 4 * i);
      float v;
      // Copies the bit pattern; a cast would convert the integer's value instead. A float of 0.5
      // then becomes 16383.
      std::memcpy(&v, &raw, sizeof v);
      out.samples[i] = synth::ToSample(v);  // a NaN in the file is silence
    }
  } else {
    error = Format(
        "codificación no admitida (formato %u, %u bits); se admiten PCM de 8 o 16 bits y "
        "coma flotante de 32 bits",
        tag, bits);
    return false;
  }
  if (out.samples.empty()) {
    error = "el archivo WAV no tiene muestras completas";
    return false;
  }
  return true;
}

bool LoadWav(const std::wstring& modsFolder, const std::string& relativePath, SoundBuffer& out) {
  if (modsFolder.empty() || relativePath.empty()) return false;
  std::wstring path = modsFolder + L"\\" + game::Utf8ToWide(relativePath);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  if (!game::IsRegularFile(path)) return false;
  std::vector<uint8_t> bytes;
  if (!game::ReadFileBytes(path, bytes, kMaxWavBytes)) {
    game::Log("Sonido: no se pudo leer «%s» (¿mayor de 256 MiB?); se usa el sonido incorporado", relativePath.c_str());
    return false;
  }
  std::string error;
  if (!DecodeWav(bytes.data(), bytes.size(), out, error)) {
    game::Log("Sonido: «%s» no se puede usar: %s; se usa el sonido incorporado", relativePath.c_str(), error.c_str());
    // The decoder may have set the rate, channels or samples before refusing, so the caller gets
    // an empty buffer rather than a half-filled one.
    out = SoundBuffer{};
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodeWav(const SoundBuffer& buffer) {
  const uint16_t channels = buffer.channels == 2 ? 2 : 1;
  // Whole frames only: an unpaired last stereo sample is not written.
  const std::size_t frames = buffer.samples.size() / channels;
  const uint32_t dataBytes = static_cast<uint32_t>(frames * channels * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  const auto putTag = [&out](const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
  };
  putTag("RIFF");
  // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44. Two stereo frames
  // make 8 data bytes, a RIFF size of 44 and a file of 52 bytes.
  Put32(out, 36 + dataBytes);
  putTag("WAVE");
  putTag("fmt ");
  Put32(out, 16);
  Put16(out, kTagPcm);
  Put16(out, channels);
  Put32(out, buffer.sampleRate);
  Put32(out, buffer.sampleRate * channels * 2);
  Put16(out, channels * 2u);
  Put16(out, 16);
  putTag("data");
  Put32(out, dataBytes);
  for (std::size_t i = 0; i < frames * channels; ++i) Put16(out, static_cast<uint16_t>(buffer.samples[i]));
  return out;
}

void MixDownToMono(SoundBuffer& buffer) {
  if (buffer.channels != 2) {
    buffer.channels = 1;
    return;
  }
  const std::size_t frames = buffer.samples.size() / 2;
  for (std::size_t i = 0; i < frames; ++i) {
    // The sum is an int, so two full-scale samples do not overflow. Working forward in place is
    // sound because slot i is written only after samples 2i and 2i + 1 are read.
    const int sum = buffer.samples[2 * i] + buffer.samples[2 * i + 1];
    buffer.samples[i] = static_cast<int16_t>(sum / 2);
  }
  buffer.samples.resize(frames);
  buffer.channels = 1;
}

void SpreadToStereo(SoundBuffer& buffer) {
  if (buffer.channels == 2) return;
  const std::size_t frames = buffer.samples.size();
  buffer.samples.resize(frames * 2);
  // Runs backward because the output outgrows the input: going forward, sample 0 would overwrite
  // sample 1 before it was read. Testing before the decrement lets the unsigned index stop at
  // zero, even for an empty buffer.
  for (std::size_t i = frames; i-- > 0;) {
    buffer.samples[2 * i] = buffer.samples[i];
    buffer.samples[2 * i + 1] = buffer.samples[i];
  }
  buffer.channels = 2;
}

}  // namespace audio
