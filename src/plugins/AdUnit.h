#pragma once
// The native mirror of one kind of ad on the Java side: enabled, visible, loading, loaded, opened.

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "plugins/AdListener.h"

namespace quelmar {

class AdUnit : public engine::Ref {
public:
  static AdUnit* create(AdType type, const std::string& unitId);

  virtual AdType getType() const { return type; }
  virtual std::string getUnitId() const { return unitId; }
  virtual AdListener* getListener() const { return listener.get(); }
  // Retains the new listener and releases the old one.
  virtual void setListener(AdListener* l);
  virtual bool isEnabled() const { return enabled; }
  virtual void setEnabled(bool e) { enabled = e; }
  virtual bool isVisible() const { return visible; }
  virtual void setVisible(bool v) { visible = v; }
  virtual bool isLoading() const { return loading; }
  virtual void setLoading(bool l) { loading = l; }
  virtual bool isLoaded() const { return loaded; }
  virtual void setLoaded(bool l) { loaded = l; }
  virtual bool isOpened() const { return opened; }

  // Event entry points, called by the Java part's callbacks.
  void onAdLoaded();
  void onAdFailedToLoad(int errorCode);
  void onAdOpened();
  void onAdClosed();
  void onRewarded(const std::string& rewardType, int amount);

  AdUnit(AdType type, std::string unitId) : type(type), unitId(std::move(unitId)) {}

protected:
  ~AdUnit() override = default;

private:
  AdType type;
  std::string unitId;
  engine::RefPtr<AdListener> listener;
  bool enabled = true;
  bool visible = false;
  bool loading = false;
  bool loaded = false;
  bool opened = false;
};

}  // namespace quelmar
