#pragma once

#include <vector>

#include "engine/audio/spectrum.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioSource;

/// Turns the song's magnitude spectrum into a few band levels every frame. The bins are
/// grouped into natural bands whose widths double (2, 4, 8 ... bins; the last one 2 more),
/// which are then mapped onto 2, 4, 8 or 16 output bands in `freqBands`, band 0 lowest. A
/// bin counts with its one-based index as weight, and each band's sum is divided by the bins
/// consumed so far in the frame, times 10.
class AudioAnalyzer : public Component {
  public:
    enum class BandCount { Two = 0, Four = 1, Eight = 2, Sixteen = 3 };

    Ref<AudioSource> audSrc;
    /// Spectrum bins: a power of two from 64 to 8192.
    int numberOfSamples = 512;
    FFTWindow fftWindow = FFTWindow::BLACKMAN;
    /// The smoothing factor the visualisers copy; unused here.
    float lerpTime = 0.5f;
    /// The latest spectrum, bin 0 lowest.
    std::vector<float> samplesArray;
    BandCount bandCountNum = BandCount::Eight;
    /// 2, 4, 8 or 16 for `Two` ... `Sixteen`; 8 for any other value.
    int numOfBands = 8;
    /// The band levels, read by the visualisers. Kept from frame to frame: a band that is
    /// never written stays 0.
    std::vector<float> freqBands;

    /// Allocates both arrays for the authored sizes (bands all 0) and sets `numOfBands`.
    void FetchBasicData();
    /// Reads the spectrum of channel 0 of `audSrc` into `samplesArray`.
    void LoadSamples();
    /// Computes `freqBands` from `samplesArray`.
    void FetchSampleCount();
    /// [first, second]: the share of a natural band in the output bands; natural band p takes
    /// `first` while `first` x `natBands` > p, else `second`. Empty when `numOfBands` < 1.
    std::vector<float> CalcBandPerNaturalBand(int natBands) const;
    void FetchBandCount();
    void Init();

    void Update() override;

    static int BandsFor(BandCount count);
};
