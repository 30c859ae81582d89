#pragma once
// The stock document lists: one window per kind over its own Tdm_KESZLET, with the
// document dialog, closing, copying, deleting, printing, the conversions between kinds,
// the acceptance of quotes, the PDF of delivery notes and the conversion wizard. The same
// windows serve as the pickers of stock documents.
#include "keszletlista.h"

#include "common/frm_basedbclientmulti.h"

#include <QList>
#include <functional>
#include <map>

class QCheckBox;
class QKeyEvent;
class Tdm_KESZLET;
class Tfrm_KESZLETMOD;

class Tfrm_KESZLET : public Tfrm_EBASEDBCLIENTMULTI
{
  Q_OBJECT
  bool FPartnerValasztas = false, FSzukites = false;
public:
  Tdm_KESZLET *DataModule() const;
  TSzallevClass Kind() const { return FClass; }
  const TKeszletLista &Lista() const { return TKeszletListaSzabalyok::Lista(FClass); }
  TKeszletListaSor CurrentSor() const;
  // The document dialog docked read-only in the detail page (none in a picker).
  Tfrm_KESZLETMOD *DockedDialog() const;
  // Whether a line may be added to the document in the dialog: the rule of the action the
  // lines insert with (the list's insert, in the quote list its delete).
  bool TetelFelveheto() const;

  zef::TzefuiDataSegment *seg_SZALLITOLEVEL = nullptr, *seg_TETELEK = nullptr;
  QAction *a_CLOSE = nullptr, *a_PRINT = nullptr, *a_COPY = nullptr, *a_ELFOGADVA = nullptr, *a_WIZARD = nullptr,
          *a_Items_SaveToPDF = nullptr, *a_Items_SaveToPDF_ActualPartner = nullptr,
          *a_Items_SaveToPDF_PartnerSelect = nullptr;
  QWidget *pnl_DETAIL = nullptr; // the detail page's panel that holds the docked dialog
  QList<QAction *> Konverziok; // in the order of the kind's table
  QCheckBox *chk_TOROLT = nullptr;

  // Singular and plural names in PDF file names (the delivery-note list only).
  QString Nev, Nevek;

  void Loaded() override;
  void UpdateActions();
  // A multiple picker for one partner: one chosen row narrows the list to its partner,
  // no chosen row shows every partner again.
  void PartnerValasztasSzukit();

  void oe_CLOSE();
  void oe_COPY();
  void oe_DELETE();
  void oe_PRINT();
  void oe_ELFOGADVA();
  void oe_WIZARD();
  // A new document of the list's kind from picked stock documents of another kind (a
  // return: from any closed one) or from invoices; all in one wait transaction.
  void FromSzallito(TKnowSelectorForm ASzallitoClass, bool bVisszaru);
  void FromSzamla(TKnowSelectorForm ASzamlaClass);
  void SelectDataAndSaveToPDF(int APartnerID);

  // Messages and questions; tests put in their own.
  std::function<void(const QString &)> Message;
  std::function<void(const QString &)> Warning; // refusals and errors, with a warning icon
  struct TInformationBox
  {
    void operator()(const QString &AText) const;
  };
  std::function<bool(const QString &)> Confirm;
  // The keys picked in another list opened as a multiple picker; false: cancelled.
  std::function<bool(TKnowSelectorForm, QList<int> &)> Valasztas;
  // The closed delivery notes picked for the PDF (pending filters already set).
  std::function<QList<TKeszletListaSzabalyok::TPdfSor>()> PdfValasztas;
  // The PDF's file name (false: cancelled) and a partner (0: cancelled).
  std::function<bool(QString &)> PdfFajlnev;
  std::function<int()> PartnerValasztas;
  // The conversion wizard on a document (by default the wizard window).
  std::function<void(int ASzallitolevelID)> Varazslo;

protected:
  Tfrm_KESZLET(QWidget *AOwner, TSzallevClass AClass);
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  void Build();
  QAction *Action(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger, int ARight,
                  bool APrint = false);
  bool Konvertal();
  zef::Variant Value(int ADataIndex, const char *AField) const;
  // A row's amount in its currency's format (one format read per currency).
  QString OsszegSzoveg(int ADataIndex, const char *AField) const;
  TSzallevClass FClass;
  mutable std::map<int, QString> FOsszegFormatumok;
};

class Tfrm_ARAJANLATOK : public Tfrm_KESZLET
{
  Q_OBJECT
public:
  explicit Tfrm_ARAJANLATOK(QWidget *AOwner = nullptr);
};

class Tfrm_BEVETELEZESEK : public Tfrm_KESZLET
{
  Q_OBJECT
public:
  explicit Tfrm_BEVETELEZESEK(QWidget *AOwner = nullptr);
};

class Tfrm_RAKTARIATADASOK : public Tfrm_KESZLET
{
  Q_OBJECT
public:
  explicit Tfrm_RAKTARIATADASOK(QWidget *AOwner = nullptr);
};

class Tfrm_SELEJTEZESEK : public Tfrm_KESZLET
{
  Q_OBJECT
public:
  explicit Tfrm_SELEJTEZESEK(QWidget *AOwner = nullptr);
};

class Tfrm_SZALLITOLEVELEK : public Tfrm_KESZLET
{
  Q_OBJECT
public:
  explicit Tfrm_SZALLITOLEVELEK(QWidget *AOwner = nullptr);
};

class Tfrm_RENDELESEK : public Tfrm_KESZLET
{
  Q_OBJECT
protected:
  using Tfrm_KESZLET::Tfrm_KESZLET;
};

class Tfrm_VEVOIRENDELESEK : public Tfrm_RENDELESEK
{
  Q_OBJECT
public:
  explicit Tfrm_VEVOIRENDELESEK(QWidget *AOwner = nullptr);
};

class Tfrm_SZALLITOIRENDELESEK : public Tfrm_RENDELESEK
{
  Q_OBJECT
public:
  explicit Tfrm_SZALLITOIRENDELESEK(QWidget *AOwner = nullptr);
};

class Tfrm_VISSZARU : public Tfrm_KESZLET
{
  Q_OBJECT
protected:
  using Tfrm_KESZLET::Tfrm_KESZLET;
};

class Tfrm_VVISSZARU : public Tfrm_VISSZARU
{
  Q_OBJECT
public:
  explicit Tfrm_VVISSZARU(QWidget *AOwner = nullptr);
};

class Tfrm_SVISSZARU : public Tfrm_VISSZARU
{
  Q_OBJECT
public:
  explicit Tfrm_SVISSZARU(QWidget *AOwner = nullptr);
};

class Tfrm_EGYEBTERMEKMOZGASOK : public Tfrm_KESZLET
{
  Q_OBJECT
protected:
  using Tfrm_KESZLET::Tfrm_KESZLET;
};

class Tfrm_EGYEBTERMEKMOZGASOKBE : public Tfrm_EGYEBTERMEKMOZGASOK
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEBTERMEKMOZGASOKBE(QWidget *AOwner = nullptr);
};

class Tfrm_EGYEBTERMEKMOZGASOKKI : public Tfrm_EGYEBTERMEKMOZGASOK
{
  Q_OBJECT
public:
  explicit Tfrm_EGYEBTERMEKMOZGASOKKI(QWidget *AOwner = nullptr);
};
