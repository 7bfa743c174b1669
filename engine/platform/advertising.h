#pragma once

#include <functional>
#include <memory>
#include <string>

/// How a shown advert ended, as the service reports it.
enum class AdShowResult { FAILED, SKIPPED, FINISHED };

/// The advertising service the game talks to. The result callback of `Show` is called on the
/// main thread, at most once per `Show`, possibly before `Show` returns.
class AdvertisingService {
  public:
    using ResultCallback = std::function<void(AdShowResult)>;

    virtual ~AdvertisingService() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId, ResultCallback onResult) = 0;
};

/// The service for platforms without one (the desktop default): nothing is supported or ever
/// ready, and a `Show` reports FAILED at once.
class UnsupportedAdvertising : public AdvertisingService {
  public:
    bool isSupported() const override { return false; }
    bool isInitialized() const override { return false; }
    void Initialize(const std::string&, bool) override {}
    bool IsReady(const std::string&) const override { return false; }
    void Show(const std::string& placementId, ResultCallback onResult) override;
};

/// The one service of the run.
class Advertising {
  public:
    /// The installed service (never null); an `UnsupportedAdvertising` until another is
    /// installed. Hold the pointer only for the call at hand.
    static std::shared_ptr<AdvertisingService> Service();
    /// Replaces the service (null puts the unsupported one back). Shared, so that a panel that
    /// is still open can tell that its service has gone.
    static void SetService(std::shared_ptr<AdvertisingService> service);
};
