#pragma once

// The settings objects the options dialog edits and their working copies. The dialog
// takes a snapshot of every live object into its copy, the pages edit only the copies,
// and only OK assigns the copies back, in the same order. A later subsystem with a
// settings object of its own adds it as an extra copy (RegisterExtraCopy), so its page
// finds it through ExtraCopy() without this unit knowing the class.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TAppconfig;
class TDatabaseConfiguration;
class TFirmConfig;
class TGlobalConfig;

// The live objects; by default the process-wide ones (the main data module's profiles
// when it exists).
struct TOptionsLiveObjects
{
  TAppconfig *AppConfig = nullptr;
  TDatabaseConfiguration *DatabaseConfig = nullptr;
  TFirmConfig *FirmConfig = nullptr;
  TGlobalConfig *GlobalConfig = nullptr;
  static TOptionsLiveObjects ProcessWide();
};

// One extra working copy: Take makes the copy from the live object, Give assigns it back.
class IOptionsExtraCopy
{
public:
  virtual ~IOptionsExtraCopy() = default;
  virtual void Give() = 0;
  virtual void *Object() = 0;
};

class TOptionsWorkCopies
{
public:
  // Creates the copies with their own constructors and assigns the live objects to them.
  explicit TOptionsWorkCopies(const TOptionsLiveObjects &ALive);
  ~TOptionsWorkCopies();
  TOptionsWorkCopies(const TOptionsWorkCopies &) = delete;
  TOptionsWorkCopies &operator=(const TOptionsWorkCopies &) = delete;

  TAppconfig &WorkAppConfig() const { return *FApp; }
  TDatabaseConfiguration &WorkDatabaseConfig() const { return *FDatabase; }
  TFirmConfig &WorkFirmConfig() const { return *FFirm; }
  TGlobalConfig &WorkGlobalConfig() const { return *FGlobal; }
  // The extra copy registered under the name, nullptr when there is none.
  void *ExtraCopy(const QString &AName) const;

  // Assigns every copy back to its live object.
  void GiveBack();

  // The copies of the open dialog; nullptr while none is open.
  static TOptionsWorkCopies *Current();
  static void SetCurrent(TOptionsWorkCopies *ACopies);

  // An extra settings object: the factory makes the copy (snapshot taken) when a dialog
  // opens. A second registration under a name replaces the first.
  using TExtraFactory = std::function<std::unique_ptr<IOptionsExtraCopy>()>;
  static void RegisterExtraCopy(const QString &AName, TExtraFactory AFactory);
  static void UnregisterExtraCopy(const QString &AName);

  // The usual extra copy of a class with a default constructor and Assign.
  template <class T>
  static void RegisterExtraCopyOf(const QString &AName, std::function<T &()> ALive)
  {
    RegisterExtraCopy(AName, [ALive]() -> std::unique_ptr<IOptionsExtraCopy> {
      struct Copy : IOptionsExtraCopy
      {
        explicit Copy(T &ALiveObject) : Live(ALiveObject) { Work.Assign(Live); }
        void Give() override { Live.Assign(Work); }
        void *Object() override { return &Work; }
        T &Live;
        T Work;
      };
      return std::make_unique<Copy>(ALive());
    });
  }

private:
  TOptionsLiveObjects FLive;
  std::unique_ptr<TAppconfig> FApp;
  std::unique_ptr<TDatabaseConfiguration> FDatabase;
  std::unique_ptr<TFirmConfig> FFirm;
  std::unique_ptr<TGlobalConfig> FGlobal;
  std::vector<std::pair<QString, std::unique_ptr<IOptionsExtraCopy>>> FExtra;
};
