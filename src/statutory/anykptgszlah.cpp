/*
 * Builds the PTGSZLAH data sheet: one form with a main page for the firm and the period, followed
 * by "-01" pages listing invoices. The invoices come from one query over the period and are
 * written in the order they arrive, with a new page for each change of site or day and whenever a
 * page is full. Field numbers are computed from a running anchor that follows the numbering of the
 * printed rows. Cancelling stops the build between steps or rows and leaves what has been written
 * so far.
 */
#include "anykptgszlah.h"

#include "registers/money/kerekit.h"
#include "zef/common/datetime.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefdataset.h"

std::unique_ptr<TAnykFormatSettings> TAnykPTGSZLAHBase::CreateFormatSettings()
{
  auto s = std::make_unique<TAnykFormatSettings>();
  s->DecimalSeparator = u'.';
  return s;
}

void TAnykPTGSZLAHBase::BuildForms()
{
  // Has to come first: CreateForm() below uses the identifier and version set here.
  SetFormIdents();
  TAnykPTGSZLAHConfig *c = ConfigPTG();
  FForm = Exporter()->CreateForm(FFormBaseIdent, FFormVersion, QString());
  FForm->AddFormInformation(QStringLiteral("adozo.nev"), Firm.Name);
  FForm->AddFormInformation(QStringLiteral("adozo.adoszam"), Firm.PlainTaxNumber());
  FForm->AddFormInformation(QStringLiteral("idoszak.tol"), c->PeriodBegin());
  FForm->AddFormInformation(QStringLiteral("idoszak.ig"), c->PeriodEnd());
  if (IsCanceled())
    return;
  WriteMainPage();
  if (IsCanceled())
    return;
  WriteSheets();
}

void TAnykPTGSZLAHBase::WriteMainPage()
{
  TAnykPTGSZLAHConfig *c = ConfigPTG();
  TanykPage *p = FForm->CreatePage(FForm->FormIdent());
  p->AddField(23820, Firm.PlainTaxNumber());
  p->AddField(23830, Firm.Name);
  const QStringList address = anyk::AddressParts(Firm.Address), post = anyk::AddressParts(Firm.PostAddress);
  // Each address takes nine consecutive fields, 23833 to 23841 and 24045 to 24053, so
  // AddressParts() has to return at least nine entries.
  for (int i = 0; i < 9; ++i) {
    p->AddField(23833 + i, address.at(i));
    p->AddField(24045 + i, post.at(i));
  }
  p->AddField(23854, Firm.ContactName);
  p->AddField(23855, Firm.ContactPhone);
  p->AddField(29571, c->PeriodBegin());
  p->AddField(29948, c->PeriodEnd());
}

void TAnykPTGSZLAHBase::WriteSheets()
{
  TAnykPTGSZLAHConfig *c = ConfigPTG();
  const auto ds = OpenPeriod(Sql(QStringLiteral("PTGSZLAH")), c->PeriodBegin(), c->PeriodEnd());
  const auto text = [&ds](const char *AName) { return ds->FieldByName(QString::fromLatin1(AName)).AsString(); };
  TanykPage *page = nullptr;
  // k counts the rows on the current page and a is the field number that the columns of a row are
  // measured from.
  int k = 0, a = 29967;
  int site = 0;
  QDate day;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (IsCanceled())
      return;
    const int rowSite = ds->FieldByName(QStringLiteral("TELEPHELY_ID")).AsInteger();
    const QDate rowDay = ds->FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime().ToQDate();
    // Each row is compared just with the one before it, so the query has to deliver the invoices
    // grouped by site and day; otherwise the same pair would get several pages. A page holds 30
    // rows: row 30 starts at 30225, and the next step gives 30232, past the bound.
    if (!page || a > 30231 || rowSite != site || rowDay != day) {
      page = FForm->CreatePage(FForm->FormIdent() + QStringLiteral("-01"));
      page->AddField(29952, rowDay);
      page->AddField(29958, text("TH_NEV"));
      page->AddField(30234, text("TH_IRSZAM"));
      page->AddField(29959, text("TH_HELYSEG"));
      page->AddField(30242, text("TH_UTCA"));
      page->AddField(30243, text("TH_KOZTERJELLEG"));
      page->AddField(30244, text("TH_HAZSZAM"));
      page->AddField(30245, text("TH_EPULET"));
      page->AddField(30246, text("TH_LEPCSOHAZ"));
      page->AddField(30247, text("TH_EMELET"));
      page->AddField(30248, text("TH_AJTO"));
      k = 0;
      a = 29967;
      site = rowSite;
      day = rowDay;
    }
    ++k;
    const int decimals = ds->FieldByName(QStringLiteral("PENZNEM_ID")).AsInteger() == 1 ? 0 : 2;
    const TAnykValue amount =
        TAnykValue::Float(KerekitCurrency(decimals, kmHalfUp, ds->FieldByName(QStringLiteral("OSSZEG")).AsCurrency()));
    // The first 20 rows are numbered around the anchor, row 1 using fields from 29960 to 29968.
    // Later rows start at the anchor and have another column order.
    if (k <= 20) {
      page->AddField(a - 7, text("VEVO_NEVE"));
      page->AddField(a - 6, text("VEVO_CIME"));
      page->AddField(a - 3, amount);
      page->AddField(a - 2, text("PENZNEM"));
      page->AddField(a - 1, text("TIPUS"));
      page->AddField(a, text("SZAMLASZAM"));
      page->AddField(a + 1, text("KAPCS_SZAMLASZAM"));
    } else {
      page->AddField(a, text("SZAMLASZAM"));
      page->AddField(a + 1, text("TIPUS"));
      page->AddField(a + 2, text("KAPCS_SZAMLASZAM"));
      page->AddField(a + 3, text("VEVO_NEVE"));
      page->AddField(a + 4, text("VEVO_CIME"));
      page->AddField(a + 5, text("PENZNEM"));
      page->AddField(a + 6, amount);
    }
    // Rows 1 to 20 lie 10 apart, so row 20 has anchor 30157. The step of 5 leads to 30162, where
    // the block of seven fields per row begins.
    a += k <= 19 ? 10 : k == 20 ? 5 : 7;
  }
}
