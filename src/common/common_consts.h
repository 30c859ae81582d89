#pragma once

// Option enumerations that the firm settings store and the option pages offer, with their
// display texts, and the shared constant text tables. The ordinals are stored, so the
// member order never changes.

#include "zef/common/rtti.h"

#include <QString>
#include <QStringList>

enum class TPrice : int { prLowest, prOrder, prBase };
enum class TChangeRatedate : int { rdKelte, rdTeljeites };
enum class TKerekitesHibasAfaEseten : int { khaNone, khaNetto, khaAfa };
enum class TKonyvelesDatuma : int { kdUtoljaraRogzitett, kdRogzitesNapja, kdUtoljaraRogzitettKonyveles };
enum class TPettyCashPrintFormat : int { pfEgesz, pfSoronkenti };
enum class TKerekitesiMod : int { kmTetelenkent, kmVegosszesen };
enum class TPenzeszkozErtekelesiMod : int { pemNone, pemFIFO, pemSulyozottAtlagar };

ZEF_DECLARE_ENUM(TPrice)
ZEF_DECLARE_ENUM(TChangeRatedate)
ZEF_DECLARE_ENUM(TKerekitesHibasAfaEseten)
ZEF_DECLARE_ENUM(TKonyvelesDatuma)
ZEF_DECLARE_ENUM(TPettyCashPrintFormat)
ZEF_DECLARE_ENUM(TKerekitesiMod)
ZEF_DECLARE_ENUM(TPenzeszkozErtekelesiMod)

namespace common_consts {

// Display texts by ordinal.
const QStringList &PriceTexts();
const QStringList &PriceDescriptions(); // the explanations of the documents' option page
const QStringList &ChangeRateDateTexts();
const QStringList &KerekitesHibasAfaEsetenTexts();
const QStringList &KonyvelesDatumaTexts();
const QStringList &KerekitesiModTexts();
const QStringList &PenzeszkozErtekelesiModTexts();

const QStringList &MonthNames();
const QStringList &BookCurrencyNames();
const QStringList &PartnerKindTexts();
const QStringList &PartnerKindDescriptions();
const QStringList &PartnerKindNameLabels();
const QStringList &ProductCodeKindTexts();
const QStringList &PartnerSideTexts();
const QStringList &SpecialVatKindTexts();
const QStringList &InvoiceKindCodes();
const QStringList &InvoiceKindNames();
const QStringList &InvoiceVariantCodes();
const QStringList &InvoiceVariantNames();
const QStringList &AccountKindTexts();
const QStringList &AccountGroupCodes();
const QStringList &AccountGroupNames();

// The platform's text for a missing default printer is replaced by this one.
QString NoDefaultPrinterText();

} // namespace common_consts

// A user's search field and operator, kept by a window until the program ends. The
// operator is kept as its stored ordinal so that this record does not depend on the
// search component.
struct TUserState_SearchProperties
{
  QString FieldName;
  int Operation = 0;
  void Clear(const QString &AFieldName, int AOperation)
  {
    FieldName = AFieldName;
    Operation = AOperation;
  }
};

// A grid view's stored layout as text.
struct TUserState_GridView
{
  QString Text;
  void Clear(const QString &AText) { Text = AText; }
  bool IsEmpty() const { return Text.isEmpty(); }
};
