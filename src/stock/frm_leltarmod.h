#pragma once
// "Új leltár készítése": the date and warehouse of a new count, and whether the counted
// stock starts at the book stock and zero stocks are listed.
#include "common/frm_ebasebuttondialog.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

class Tfrm_LELTARMOD : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_LELTARMOD(QWidget *AOwner = nullptr);

  void LoadRaktarak(zef::TzefDatabaseController &AController, zef::TzefTransaction *ATransaction);
  // The OK checks: the refusal told, and false, when the date or the warehouse is missing.
  bool Ellenoriz();
  // Messages; tests put in their own.
  std::function<void(const QString &)> Hiba;

  QDate DATUM() const;
  int RAKTAR_ID() const;
  // The counted stock starts at 0 (the box unticked).
  bool NullKeszlet() const;
  bool NeedNullaKeszlet() const;

  QDateEdit *de_DATUM;
  QComboBox *lcb_RAKTAR;
  QCheckBox *chk_NULLKESZLET, *chk_NEEDNULLAKESZLET;
};
