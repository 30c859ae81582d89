#pragma once

#include "frame_optionsbase.h"

#include <functional>

class TSarvoFeladasConfig;

// The contra accounts of the export for the outside bookkeeping program, on three pages:
// "SARVO feladás", "Fordított ÁFA" and "Kerekítési különbözet". Each box takes digits
// only, the Delete key empties it, and its button opens the chart-of-accounts picker once
// the registers have set AccountPicker (the box is hidden otherwise).
class Tframe_OPTIONS_FELADASBASE : public Tframe_OPTIONSBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_FELADASBASE(QWidget *AParent = nullptr);
  void LoadParameters() override;
  void SaveParameters() override;

  // Opens the picker on the account in the text; true with the chosen account in it.
  static std::function<bool(QString &AAccount)> &AccountPicker();

  // The box of the property ("be_" and the name), nullptr when this page lacks it.
  QLineEdit *Box(const QString &AProperty) const;

protected:
  struct TAccountRow
  {
    const char *Property;
    const char *Caption;
  };
  void AddAccounts(const QString &AGroup, std::initializer_list<TAccountRow> ARows);
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  std::vector<std::pair<QLineEdit *, QString TSarvoFeladasConfig::*>> FBoxes;
};

class Tframe_OPTIONS_FELADAS : public Tframe_OPTIONS_FELADASBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_FELADAS(QWidget *AParent = nullptr);
};

class Tframe_OPTIONS_FELADAS_FA : public Tframe_OPTIONS_FELADASBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_FELADAS_FA(QWidget *AParent = nullptr);
};

class Tframe_OPTIONS_FELADAS_KK : public Tframe_OPTIONS_FELADASBASE
{
  Q_OBJECT
public:
  explicit Tframe_OPTIONS_FELADAS_KK(QWidget *AParent = nullptr);
};
