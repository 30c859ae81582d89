#pragma once
// "Cím": the one address frame of the program (partners, contacts, firms' sites). Postal
// code and place fill each other from the postal-code register, an unknown pair is
// offered for insertion, and a public-space type typed into the list is added to it.
#include "dm_irszam.h"

#include <QFrame>
#include <QString>
#include <vector>

class QLabel;

namespace zef {
class TzefDatabaseController;
class TzefDataSource;
class TzefDBEdit;
class TzefDBLookupCombobox;
class TzefDataSet;
} // namespace zef

class Tframe_CIM : public QFrame
{
  Q_OBJECT
public:
  explicit Tframe_CIM(QWidget *AParent = nullptr);

  // Binds the ten controls; nothing happens when the country lookup is bound to it already.
  // APrefix: hosts that keep the columns under their own names ("PK_").
  void SetDataSource(zef::TzefDataSource *AValue, const QString &APrefix = QString());
  zef::TzefDataSource *DataSource() const { return FSource; }
  // The lists of the two lookups (keys ORSZAG_ID and KOZTERJELLEG_ID, text MEGNEVEZES).
  void SetListSources(zef::TzefDataSource *AOrszagok, zef::TzefDataSource *AKozterjellegek);
  // The two lists read for the frame itself on AController (countries and public-space
  // types by name).
  void UseOwnLists(zef::TzefDatabaseController *AController);

  bool ReadOnly() const;
  void SetReadOnly(bool AValue);

  // Chooses one of several places or codes; an empty text is Cancel. Unset: the
  // frame's own picker window.
  Tdm_IRSZAM::TPicker HelysegPicker, IrszamPicker;

  // A typed public-space type not in the list: adds it (trimmed text not empty) and
  // returns whether a row was added.
  bool AddKozterjelleg(const QString &AText);

  zef::TzefDBLookupCombobox *lc_ORSZAG = nullptr, *lcb_KOZTERULET = nullptr;
  zef::TzefDBEdit *ed_IRSZAM = nullptr, *ed_HELYSEG = nullptr, *ed_UTCA = nullptr, *ed_HAZSZAM = nullptr,
                  *ed_EPULET = nullptr, *ed_LEPCSOHAZ = nullptr, *ed_EMELET = nullptr, *ed_AJTO = nullptr;
  // The controls in tab order.
  std::vector<QWidget *> Controls() const;

  // What the editors' handlers run after the user changed the code or the place.
  void IrszamChanged();
  void HelysegChanged();

private:
  zef::TzefDataSet *EditedDataSet() const;
  void CheckPair();
  void SetField(const char *AField, const QString &AValue);
  zef::TzefDataSource *FSource = nullptr;
  QString FPrefix;
  bool FReadOnly = false;
};
