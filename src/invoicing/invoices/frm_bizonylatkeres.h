#pragma once
// "Bizonylat kereső": the documents of one master record (Tdm_BIZONYLATKERES), with a jump
// to the chosen one; Tfrm_BIZONYLATKERESTETEL searches by document line and shows the
// line's product and cost codes.
#include "common/frm_basedbclientsimple.h"

#include "zef/common/variant.h"

#include <QString>
#include <functional>

class Tdm_BIZONYLATKERES;

class Tfrm_BIZONYLATKERES : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_BIZONYLATKERES(QWidget *AOwner = nullptr);
  zef::TzefuiDataSegment *seg_MAIN = nullptr;
  QAction *a_GO = nullptr; // "Ugrás a bizonylatra"

  // Searches the documents of one record (AType: the search kind, "BIZ_PARTNER", …) in a
  // modal window; true when a document was chosen (BizonylatKeresEredmeny holds it). From
  // a list in selection mode nothing can be chosen.
  static bool DoSearch(const QString &ACaption, const QString &AType, int AID, const QString &ADescription,
                       bool ASelectionMode);

  // Opens the chosen document (BizonylatKeresEredmeny) in the window of its type and
  // direction; says so when there is none.
  static void OpenChosen();
  // How a document's window is opened (class, key field, key); by default the main
  // window's module host.
  static std::function<void(const QString &AClass, const QString &AKeyField, const zef::Variant &AKey)> &Opener();
  // The search of the master-data lists: DoSearch and, when a document was chosen, opening it.
  static bool SearchAndOpen(bool ATetel, const QString &ACaption, const QString &AType, int AID,
                            const QString &ADescription, bool ASelectionMode);

  bool Go() const { return FGo; }
  void SetGo(bool AValue);
  Tdm_BIZONYLATKERES *DataModule() const;
  void Loaded() override;
  // Takes the current row as the choice and closes with OK.
  void oe_GO();

protected:
  struct TTetel {};
  Tfrm_BIZONYLATKERES(QWidget *AOwner, TTetel);
  template <class T>
  static bool Search(const QString &ACaption, const QString &AType, int AID, const QString &ADescription,
                     bool ASelectionMode);

private:
  void Build(bool ATetel);
  bool FGo = false;
};

class Tfrm_BIZONYLATKERESTETEL : public Tfrm_BIZONYLATKERES
{
  Q_OBJECT
public:
  explicit Tfrm_BIZONYLATKERESTETEL(QWidget *AOwner = nullptr);
  static bool DoSearch(const QString &ACaption, const QString &AType, int AID, const QString &ADescription,
                       bool ASelectionMode);
  bool Gyujtokod_Visible() const;
  void SetGyujtokod_Visible(bool AValue);
};
