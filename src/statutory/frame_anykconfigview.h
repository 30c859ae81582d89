/*
 * Declares a chain of frames in which each level adds one group of editors: file name, period
 * dates, kind, frequency, and a check box for one family. The user of a frame sets the year where
 * there is one, calls LoadConfig to fill the editors, and later SaveConfig and CheckConfig through
 * the base pointer. The classes made by the macro at the end add nothing but the caption of a
 * given year.
 */
#pragma once
// The views of the form-filler export parameters: frames placed on the wizard's
// configuration page, one family per configuration class.
#include "anykconfig.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The base of the views, handling the export file name. The configuration is passed to each call
// and not kept, so its owner must hand over the same object for loading and saving. An override
// has to call its parent's version, or the editors of the lower levels are left out.
class Tframe_ANYKCONFIGVIEW : public QWidget
{
  Q_OBJECT
public:
  explicit Tframe_ANYKCONFIGVIEW(QWidget *AOwner = nullptr);

  virtual QString GetCaption() const { return QStringLiteral("ANYK"); }
  // May change AConfig too, because a bare file name is completed with a folder.
  virtual void LoadConfig(TAnykConfig *AConfig);
  // Does not validate; it copies whatever the editors hold and also remembers the export folder in
  // the application settings.
  virtual void SaveConfig(TAnykConfig *AConfig);
  // Judges the editors' present content and stops at the first failure, which it reports through
  // ShowError.
  virtual bool CheckConfig();
  // Tells the user AErrorStr when ACheck is false; answers ACheck.
  bool CheckData(bool ACheck, const QString &AErrorStr);
  // How a failed check is told (a warning dialog unless replaced).
  std::function<void(const QString &)> ShowError;

  // The widgets are children of the frame and Qt deletes them with it.
  QLabel *lb_EXPORTFILENAME;
  QLineEdit *be_EXPORTFILENAME;
  QPushButton *btn_EXPORTFILENAME;

protected:
  // Shared with the derived constructors. Rows appear in the order of inheritance, the file name
  // first.
  QFormLayout *FForm;
};

// Adds the period. Its year limits both dates, so SetYear has to come before CheckConfig for the
// limit to apply.
class Tframe_ANYKCONFIGVIEWDATE : public Tframe_ANYKCONFIGVIEW
{
  Q_OBJECT
public:
  explicit Tframe_ANYKCONFIGVIEWDATE(QWidget *AOwner = nullptr);
  int Year() const { return FYear; }
  void SetYear(int AValue) { FYear = AValue; }
  void LoadConfig(TAnykConfig *AConfig) override;
  void SaveConfig(TAnykConfig *AConfig) override;
  bool CheckConfig() override;
  // The dates shown (null when cleared).
  QDate PeriodBegin() const;
  QDate PeriodEnd() const;
  // A null date clears its editor, and PeriodBegin or PeriodEnd then gives null again.
  void SetPeriod(const QDate &ABegin, const QDate &AEnd);

  QDateEdit *de_PERIODBEGIN;
  QDateEdit *de_PERIODEND;

private:
  // With -1 the dates may fall in any year.
  int FYear = -1;
};

// Adds the choice of kind, whose entries come from a TAnykDatePeriodConfig at loading; until then
// the list is empty.
class Tframe_ANYKCONFIGVIEWDATEPERIOD : public Tframe_ANYKCONFIGVIEWDATE
{
  Q_OBJECT
public:
  explicit Tframe_ANYKCONFIGVIEWDATEPERIOD(QWidget *AOwner = nullptr);
  void LoadConfig(TAnykConfig *AConfig) override;
  void SaveConfig(TAnykConfig *AConfig) override;
  QComboBox *cb_JELLEG;
};

// Adds the frequency, filled and preselected from a TAnykPeriodConfig.
class Tframe_ANYKCONFIGVIEWPERIOD : public Tframe_ANYKCONFIGVIEWDATEPERIOD
{
  Q_OBJECT
public:
  explicit Tframe_ANYKCONFIGVIEWPERIOD(QWidget *AOwner = nullptr);
  void LoadConfig(TAnykConfig *AConfig) override;
  void SaveConfig(TAnykConfig *AConfig) override;
  QComboBox *cb_PERIOD;
};

// Adds the check box that is kept in the Art31B value of a TAnykxx65Config.
class Tframe_ANYKXX65CONFIGVIEW : public Tframe_ANYKCONFIGVIEWPERIOD
{
  Q_OBJECT
public:
  explicit Tframe_ANYKXX65CONFIGVIEW(QWidget *AOwner = nullptr);
  void LoadConfig(TAnykConfig *AConfig) override;
  void SaveConfig(TAnykConfig *AConfig) override;
  QCheckBox *chk_ART31;
};

// Needs no editor beyond the inherited ones; it serves as the common base of the yearly A60 views.
class Tframe_ANYKXXA60CONFIGVIEW : public Tframe_ANYKCONFIGVIEWPERIOD
{
  Q_OBJECT
public:
  using Tframe_ANYKCONFIGVIEWPERIOD::Tframe_ANYKCONFIGVIEWPERIOD;
};

// Stands directly on the date level, so it has neither kind nor frequency. It is registered with
// the year -1, which also switches off the year check of the dates.
class Tframe_ANYKPTGSZLAHCONFIGVIEW : public Tframe_ANYKCONFIGVIEWDATE
{
  Q_OBJECT
public:
  using Tframe_ANYKCONFIGVIEWDATE::Tframe_ANYKCONFIGVIEWDATE;
  QString GetCaption() const override { return QStringLiteral("ANYK PTGSZLAH ADATLAP"); }
};

// One view per year, for the caption.
#define ORVENA_ANYK_YEAR_VIEW(Class, Base, Caption)                                                                   \
  class Class : public Base                                                                                          \
  {                                                                                                                  \
  public:                                                                                                            \
    using Base::Base;                                                                                                \
    QString GetCaption() const override { return QStringLiteral(Caption); }                                         \
  };

// The inherited constructors let registerView create each class with a null parent. These classes
// have no Q_OBJECT of their own, so Qt's metaobject reports the base class and qobject_cast cannot
// tell the years apart. Each class listed here also needs its line in RegisterAnykConfigViews.
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK1565CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 1565 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK1665CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 1665 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK1765CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 1765 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK1865CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 1865 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK1965CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 1965 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK2065CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 2065 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK2165CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 2165 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK2265CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 2265 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK2365CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 2365 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK2465CONFIGVIEW, Tframe_ANYKXX65CONFIGVIEW, "ANYK 2465 ÁFA BEVALLÁS")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK15A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 15A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK16A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 16A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK17A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 17A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK18A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 18A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK19A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 19A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK20A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 20A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK21A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 21A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK22A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 22A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK23A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 23A60 ÖSSZESÍTŐ NYILATKOZAT")
ORVENA_ANYK_YEAR_VIEW(Tframe_ANYK24A60CONFIGVIEW, Tframe_ANYKXXA60CONFIGVIEW, "ANYK 24A60 ÖSSZESÍTŐ NYILATKOZAT")
#undef ORVENA_ANYK_YEAR_VIEW

// Registers the views of the form families (once).
void RegisterAnykConfigViews();
