#pragma once

/// The window applied to the samples before the spectrum's transform. Over M = 2N samples,
/// n = 0 .. M-1 (periodic forms, so that a sine on a bin centre leaks nowhere with the
/// rectangular window and only into neighbouring bins with the others):
/// - RECTANGULAR: 1
/// - TRIANGLE: 1 - |2n - M| / M
/// - HAMMING: 0.54 - 0.46 cos(2 pi n / M)
/// - HANNING: 0.5 - 0.5 cos(2 pi n / M)
/// - BLACKMAN: 0.42 - 0.5 cos(2 pi n / M) + 0.08 cos(4 pi n / M)
/// - BLACKMAN_HARRIS: 0.35875 - 0.48829 cos(2 pi n / M) + 0.14128 cos(4 pi n / M)
///                    - 0.01168 cos(6 pi n / M)
enum class FFTWindow { RECTANGULAR, TRIANGLE, HAMMING, HANNING, BLACKMAN, BLACKMAN_HARRIS };

/// The magnitude spectrum behind `AudioSource::GetSpectrumData`.
///
/// Scaling: for N bins from M = 2N samples x[n] with window w[n],
///     spectrum[k] = | sum_n w[n] x[n] e^(-2 pi i k n / M) | / M,   k = 0 .. N-1,
/// so bin k covers k * 48000 / M Hz. A sine of amplitude A on the centre of bin k (k > 0)
/// reads A/2 times the window's coherent gain (the mean of w: 1 rectangular, 0.5 triangle and
/// Hanning, 0.54 Hamming, 0.42 Blackman, 0.35875 Blackman-Harris); a constant c reads c times
/// that gain in bin 0.
namespace Spectrum {

constexpr int kMinBins = 64;
constexpr int kMaxBins = 8192;

/// True for a power of two from 64 to 8192.
bool IsValidBinCount(int bins);
/// The window's value at sample n of `length`.
float WindowValue(FFTWindow window, int n, int length);
/// Writes `bins` magnitudes from the 2 * `bins` samples at `samples` (oldest first). `bins`
/// must be valid. Main thread only (it keeps its transform plans and windows).
void Compute(const float* samples, int bins, FFTWindow window, float* magnitudes);

}  // namespace Spectrum
