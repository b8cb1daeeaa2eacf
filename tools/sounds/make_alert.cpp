// Writes a two-tone chime ("ding-dong", about 0.8 s, 44.1 kHz, 16-bit mono WAV) for the
// demo installation's alert sound.
//   vps_make_alert <out.wav>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sndfile.h>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A bell-like note: the tone plus a soft octave, quick attack, exponential decay.
void addNote(std::vector<float>& out, double start, double length, double freq, double gain)
{
    const size_t first = size_t(start * kRate);
    const size_t count = size_t(length * kRate);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.03); // no click at the end
        const double env = attack * release * std::exp(-t * 4.5);
        const double v = std::sin(2 * kPi * freq * t) + 0.35 * std::sin(2 * kPi * 2 * freq * t)
            + 0.12 * std::sin(2 * kPi * 3 * freq * t);
        out[first + i] += float(gain * env * v);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out.wav>\n", argv[0]);
        return 2;
    }
    std::vector<float> samples(size_t(0.8 * kRate), 0.0f);
    addNote(samples, 0.0, 0.8, 659.25, 0.32); // E5
    addNote(samples, 0.28, 0.52, 523.25, 0.32); // C5

    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(argv[1], SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const sf_count_t frames = sf_count_t(samples.size());
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    const int closeErr = sf_close(f);
    if (!ok || closeErr != 0) {
        std::fprintf(stderr, "%s: write failed\n", argv[1]);
        return 1;
    }
    return 0;
}
