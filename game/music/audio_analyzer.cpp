#include "game/music/audio_analyzer.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/math/mathf.h"

int AudioAnalyzer::BandsFor(BandCount count) {
    switch (count) {
        case BandCount::Two:
            return 2;
        case BandCount::Four:
            return 4;
        case BandCount::Eight:
            return 8;
        case BandCount::Sixteen:
            return 16;
    }
    return 8;
}

void AudioAnalyzer::FetchBandCount() {
    numOfBands = BandsFor(bandCountNum);
}

void AudioAnalyzer::FetchBasicData() {
    FetchBandCount();
    samplesArray.assign(size_t(std::max(0, numberOfSamples)), 0.0f);
    freqBands.assign(size_t(numOfBands), 0.0f);
}

void AudioAnalyzer::LoadSamples() {
    if (!audSrc || samplesArray.empty()) return;
    audSrc->GetSpectrumData(samplesArray.data(), int(samplesArray.size()), 0, fftWindow);
}

void AudioAnalyzer::Init() {
    FetchBasicData();
    LoadSamples();
}

void AudioAnalyzer::Update() {
    LoadSamples();
    FetchSampleCount();
}

std::vector<float> AudioAnalyzer::CalcBandPerNaturalBand(int natBands) const {
    const int nb = numOfBands;
    if (nb < 1) return {};
    const int q = natBands / nb;
    if (q < 1) return {0.5f, Mathf::RoundHalfEven(float(nb) - float(natBands) * 0.5f)};
    if (q == 1) return {1.0f, 1.0f};
    return {float(q), float(q)};
}

void AudioAnalyzer::FetchSampleCount() {
    if (numberOfSamples < 1) return;
    const int natBands = int(Mathf::RoundHalfEven(std::log2(double(numberOfSamples))));
    const std::vector<float> shares = CalcBandPerNaturalBand(natBands);
    if (natBands < 1 || shares.size() < 2 || freqBands.empty()) return;

    // The bins that can be read: the authored count, within the array actually loaded.
    const int bins = std::min(numberOfSamples, int(samplesArray.size()));
    const int bandsLength = int(freqBands.size());
    int s = 0;  // bins consumed this frame
    int k = 0;  // output band
    int j = 0;  // writes of the current run of shared natural bands
    auto consume = [&](int m) {
        float sum = 0;
        for (int i = 0; i < m && s < bins; ++i, ++s)
            sum += samplesArray[size_t(s)] * float(s + 1);
        return sum;
    };
    auto write = [&](int index, float sum) {
        if (index >= bandsLength) index %= bandsLength;
        freqBands[size_t(index)] = s > 0 ? sum / float(s) * 10.0f : 0.0f;
        return index;
    };

    for (int p = 0; p < natBands; ++p) {
        int n = 2 << p;
        if (p == natBands - 1) n += 2;
        const float share = shares[0] * float(natBands) > float(p) ? shares[0] : shares[1];
        if (share < 1.0f) {
            k = write(k, consume(n / 2));
            k = write(k + 1, consume(n / 2)) + 1;
        } else if (share == 1.0f) {
            k = write(k, consume(n)) + 1;
        } else if (share > float(j)) {
            // More natural bands than slots: runs of `share` natural bands overwrite the same
            // band, and the band after each run is passed over, its bins left to the next.
            k = write(k, consume(n));
            ++j;
        } else {
            j = 0;
        }
    }
}
