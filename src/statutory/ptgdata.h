#pragma once
// The journal files of one cash register as downloaded from the tax authority's service
// (or read from local copies), and the tax days read from them. A journal file is a ZIP
// holding a signed PKCS #7 container whose payload is the journal XML; the journal is
// scanned as raw bytes (a tag is four bytes: "<" and three letters), jumping over the
// fixed minimum lengths of the elements it does not need.
#include "zef/common/currency.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

class QIODevice;
class TPTGCustomSOAPClient;
class TPtgData;

using zef::Currency;

// A rate times 1,000,000.
using TDevRate = int64_t;
// A decimal text ("," or ".") as a rate; false when it is no number.
bool TextToDevRate(const QString &AText, TDevRate &ARate);
// Up to six decimals, with the program's thousands separator when asked.
QString DevRateToText(TDevRate ARate, bool AThousands);

enum TInvoiceType { itNYN, itGJG, itESN, itVBN, itSZN };
using TTaxDayReceipts = unsigned; // bit n = TInvoiceType n; 0 means all five
constexpr TTaxDayReceipts TaxDayReceipt(TInvoiceType AType) { return 1u << AType; }

// Collector lists ("01,04,10-22,24"); false (text unchanged) when the text is invalid.
bool NormalizeGyujtokRange(QString &AText);
bool NormalizeGyujtokList(QString &AText);
// Whether a collector's number ("05" of "E05") is a member of the list, ranges included.
// A list that is no valid list has no members.
bool GyujtokContains(const QString &AList, const QString &ACollector);

struct TPXData
{
  struct TInfShort
  {
    QString TNA, TZC, TCY, TKN, TKJ, THH, DPH;
    void Clear() { *this = TInfShort(); }
  };
  struct TFilterInfo
  {
    QString APN, TSZ;
    QDate Date; // null: no date
    int32_t FileNum = 0;
    int32_t TaxDayNum = -1;
    void Clear() { *this = TFilterInfo(); }
  };
  struct TNFNListInfo
  {
    int32_t TaxDayNum = -1;
    uint16_t OpenFile = 0;
    void Clear() { *this = TNFNListInfo(); }
  };
  struct TFEV
  {
    QString CTY;
    Currency CAM;
    TDevRate CRA = 0;
    Currency CFT;
  };
  struct TSU
  {
    Currency A, B, C, D, E, E0;
    void IncData(const TSU &S);
    void Clear() { *this = TSU(); }
  };
  struct TFE3
  {
    Currency ERZSU, SZECH, AJAND, HUSEG, SMART, GONGY, KUPON, Egyeb;
    void IncData(const TFE3 &S);
    Currency GetSum() const;
    void Clear() { *this = TFE3(); }
  };
  struct TDRC
  {
    Currency FE1, FE2, FEE;
    TFE3 FE3;
    QList<TFEV> FEVArry;
    void IncData(const TDRC &S);
    int FEVArry_IndexOf(const QString &ACTY) const;
    void Clear() { *this = TDRC(); }
  };
  struct TVED
  {
    QString NAM, IRS, TEL, KZT, KZJ, HSZ, ASZ;
    bool IsEmpty() const { return NAM.isEmpty(); }
    QString ToString() const;
    QString ToData() const;
    bool FromData(const QString &AData);
    void Clear() { *this = TVED(); }
  };
  struct TBIZ
  {
    QString SZS, SZZ;
    TSU SU;
    TDRC DRC;
    Currency SUM, RND;
    TVED VED;
    bool IsNotGJ() const { return !(SZS.startsWith(QLatin1Char('V')) && SZZ == QLatin1String("GJ")); }
    void Clear() { *this = TBIZ(); }
  };
  struct TNYN
  {
    TSU SU;
    TDRC DRC;
    Currency SUM, RND;
    void IncData(const TNYN &S);
    void IncData(const TBIZ &S);
    bool IsEmpty() const;
    void Clear() { *this = TNYN(); }
  };

  QByteArray Data;
  int32_t DataLen = 0;
  int32_t Index = 0;
  uint16_t Semaver = 6;
  QString FileName;
  bool IsXmlFileTest = false;
  QString NullaAfasEGyujtok;

  void Clear();
  void ClearCommentBegining();
  void CheckLength() const;
  void Read_Semaver();
  QString GetXmlFileName() const;
  bool SaveDataToFile(const QString &AComment) const;
  bool SaveDataToFileIf(const QString &AComment) const;
  void Uploaded_TaxDay(TPtgData &APtgData, int &AiDay, TTaxDayReceipts AReceipts, int AZQQ_Margo);
  QString ToString() const { return QString::fromUtf8(Data); }

  // The scanner (every operation advances Index).
  bool StepToLessThan();
  bool StepToValue(const char *ATag4);
  QString Read_Value(const char *AEndTag);
  QString Read_Value_4(const char *AEndTag);
  QString Read_ValueLen(int ALength);
  int32_t Read_Int(const char *AEndTag);
  Currency Read_Curr(const char *AEndTag);
  Currency Read_SU();
  QChar Read_VC(QString &ASub);
  bool Read_CNC();
  bool IsEmptyElement();
  QString Read_DTS_Str();
  QDate Read_DTS_Date();
  QString Read_FaultText(int APosition) const;

  // Section readers.
  bool Read_Receipt(const QString &ATSZ, TBIZ &AReceipt);
  bool Read_ITL(TSU &ASU);
  bool Read_DRC(TDRC &ADRC);
  bool Read_FE3(TFE3 &AFE3);
  bool Read_FEV(QList<TFEV> &AFEVArry);
  bool Read_VED(TVED &AVED);
  void Read_PJN(TPtgData &APtgData, int AiDay, int AZQQ_Margo);
  bool Read_NFN(TPtgData &APtgData, int AiDay, int AZQQ_Margo);
  bool Read_INFShort(TInfShort &AValue);
  bool FindFilterInfo_FirstCON(TFilterInfo &AFilterInfo);
  bool FindFilterInfo_LastNFN(TFilterInfo &AFilterInfo);
  void FindFilterInfo_NFNList(TNFNListInfo &ATaxDayInfo, QStringList &AStrings, QList<int> &AObjects,
                              bool ACaptionInFileInfo);

  // True when the four bytes at APos are ATag4.
  bool At(int APos, const char *ATag4) const;
  // At an element of the table: jumps over its fixed minimum length and says so.
  bool JumpOver(std::initializer_list<std::pair<const char *, int>> AJumps);

private:
  struct TTextState
  {
    QString Text;
    bool Printed = false;
  };
  void textAmountLine(TTextState &AText, const char *AEndTag, const QString &ACaption, const QString &AUnit);
  void textPaymentBlock(TTextState &AText, const char *AEndTag, const QString &AUnit, const QString &ACaption);
  void textTraffic(TTextState &AText, const char *AEndTag, const QString &AUnit, const QString &ACaption);
  void textPrinted(TTextState &AText, int AZQQ_Margo);
  [[noreturn]] void sectionError(const QString &ASection, int AStart) const;
  [[noreturn]] void cncError(const QString &ASection, int AStart) const;
};

struct TTaxDay
{
  int32_t Num = 0;
  int32_t FileNum = 0; // the journal file that holds the day's closing
  QDate Date; // null until closed
  QString TSZ, DEV, Info_PJN, Info_NFN;
  TPXData::TNYN NYN, GJG;
  QList<TPXData::TBIZ> ESN, VBN, SZN;
  int Add_ESN(const TPXData::TBIZ &B);
  int Add_VBN(const TPXData::TBIZ &B);
  int Add_SZN(const TPXData::TBIZ &B);
  void Clear() { *this = TTaxDay(); }
};

class TPtgData
{
public:
  QString APN, TSZ, NullaAfasEGyujtok;
  int32_t ZQQ_Margo = 0;
  bool IsXmlFileTest = false;
  QList<TPXData> PXDataArry;
  int32_t FSN_From = 0, FSN_To = 0;
  int32_t TaxDayNum_From = 0, TaxDayNum_To = 2147483647;
  QList<TTaxDay> TaxDayArry;

  TPtgData() { Clear(); }
  void Clear();

  static bool ReadNavOPGFiles(TPTGCustomSOAPClient &AClient, const QString &AAPN, int AFSN_From, int AFSN_To,
                              QList<TPXData> &APXDataArry, QString &AMessage);
  bool ReadNavOPGFiles(TPTGCustomSOAPClient &AClient, QString &AMessage);
  bool ReadNavOPGFiles(TPTGCustomSOAPClient &AClient, const QString &AAPN, int AFSN_From, int AFSN_To,
                       QString &AMessage);
  void ReadNavOPGFiles(const QStringList &AFiles);
  // The journal files of this register (APN) kept in a save folder, for posting without the
  // service; returns their count, the unreadable ones listed in AMessage.
  int ReadSavedFiles(const QString &AFolder, QString &AMessage);
  bool ReadTaxDays(QString &AMessage, TTaxDayReceipts AReceipts);
  void GetTaxDayList(QStringList &AStrings, QList<int> &AObjects) const;
  static void PXDataArry_GetTaxDayList(const QList<TPXData> &AArry, QStringList &AStrings, QList<int> &AObjects);
  static bool PXDataArry_GetFilterInfo(const QList<TPXData> &AArry, TPXData::TFilterInfo &AFirst,
                                       TPXData::TFilterInfo &ALast);
  static void PXDataArry_SortForFileName(QList<TPXData> &AArry);
  static int ZipToData(QIODevice &AStream, QByteArray &AData, QString &AFileName);
  static bool ASNFindOCTStr(const QByteArray &AData, int &AStart, int &ASize);
  // Empty when the PKCS #7 container is signed over APayload and the signature holds;
  // otherwise why not (Hungarian).
  static QString VerifyContainerSignature(const QByteArray &AContainer, const QByteArray &APayload);
  void NavXMLDatas_SaveToFile() const;

  // The save folder of journal copies (class-wide); saving is on when it is set.
  static void RefreshPXDataClassVariant(const QString &ASavePath);
  static QString SaveFolder();
  static bool SaveSwitch() { return !SaveFolder().isEmpty(); }
  // Shows the download's collected errors (the window layer sets it; unset: they go to
  // the call's message).
  static std::function<void(const QString &)> &ShowDownloadErrors();
  // The trial tax number of the local-file path.
  static constexpr const char *TrialTaxNumber = "99999999";

private:
  TPXData LoadLocalFile(const QString &AName) const;
};
