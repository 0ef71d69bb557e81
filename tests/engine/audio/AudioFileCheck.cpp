// Reads what SDL's disk audio driver wrote (raw 32-bit floats, mono, as the
// game opens its device) and says whether it was heard: an exit status of 0
// when the file is what was expected ("sound": loud enough somewhere and never
// at full scale; "silence": nothing but zeros), 1 otherwise, 2 for misuse.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[2]) != "sound" && std::string(argv[2]) != "silence")) {
        std::cerr << "usage: audio_file_check FILE sound|silence\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "no audio file \"" << argv[1] << "\" was written\n";
        return 1;
    }
    std::vector<float> samples;
    float sample = 0.0f;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) {
        samples.push_back(sample);
    }
    // Loudness over windows of 0.1 s: a run is mostly quiet between its sounds,
    // so the loudest window says whether anything was heard.
    constexpr std::size_t Window = 4800;
    double loudestWindow = 0.0;
    double peak = 0.0;
    bool finite = true;
    for (std::size_t start = 0; start < samples.size(); start += Window) {
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t i = start; i < samples.size() && i < start + Window; ++i, ++count) {
            finite = finite && std::isfinite(samples[i]);
            sum += static_cast<double>(samples[i]) * samples[i];
            peak = std::max(peak, static_cast<double>(std::fabs(samples[i])));
        }
        loudestWindow = std::max(loudestWindow, std::sqrt(sum / static_cast<double>(count)));
    }
    std::printf("%zu samples (%.2f s at 48 kHz), loudest 0.1 s window RMS %.4f, peak %.4f\n",
                samples.size(), static_cast<double>(samples.size()) / 48000.0, loudestWindow, peak);
    if (samples.size() < Window || !finite) {
        std::cerr << "too little audio, or samples that are not numbers\n";
        return 1;
    }
    if (std::string(argv[2]) == "silence") {
        return peak == 0.0 ? 0 : 1;
    }
    if (loudestWindow < 0.01) {
        std::cerr << "the run was silent\n";
        return 1;
    }
    if (peak >= 1.0) {
        std::cerr << "the run reached full scale\n";
        return 1;
    }
    return 0;
}
