#pragma once
// "Helység választás" / "Irányítószám választás": picks one of the places of a postal
// code, or one of the codes of a place, from a read-only list with incremental search.
#include <QDialog>
#include <QStringList>

class QListWidget;
class QLineEdit;

class Tfrm_SELECTHELYSEG : public QDialog
{
  Q_OBJECT
public:
  enum class TKind { Helyseg, Irszam };
  Tfrm_SELECTHELYSEG(TKind AKind, const QStringList &ARows, QWidget *AParent = nullptr);
  QString Selected() const;
  // Shows the picker modally; an empty text on Cancel.
  static QString Pick(TKind AKind, const QStringList &ARows, QWidget *AParent = nullptr);
  QListWidget *lv_ROWS = nullptr;
  QLineEdit *ed_SEARCH = nullptr;
};
