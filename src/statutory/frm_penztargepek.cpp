/*
 * Lists the cash registers in a grid, offers a download instead of manual insertion and marks rows
 * by their status. The constructor describes the list, lets SetupRegisterList build it and then
 * hooks into the segment and the grid model. NATSTATUS drives both hooks: it blocks editing of the
 * current row and picks the font and colour of the cells. The download action asks for consent,
 * calls the data module and turns its packed counts into a message.
 */
#include "frm_penztargepek.h"

#include "dm_penztargep.h"

#include "registers/registerwindowsetup.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QBrush>
#include <QFont>

Tfrm_Penztargepek::Tfrm_Penztargepek(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_Penztargepek"));
  setWindowTitle(QStringLiteral("Pénztárgépek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_Penztargep");
  spec.SegmentName = QStringLiteral("PENZTARGEP");
  spec.DataSourceName = QStringLiteral("ds_Penztargep");
  spec.KeyFields = QStringLiteral("PENZTARGEP_ID");
  spec.Columns = {{"APN", QStringLiteral("APN"), 90},
                  {"MEGNEVEZES", QStringLiteral("Megnevezés"), 180},
                  {"TELEPHELY", QStringLiteral("Telephely"), 160},
                  {"TELEP_IRSZ", QStringLiteral("Irsz."), 50},
                  {"TELEP_HELYSEG", QStringLiteral("Helység"), 110},
                  {"TELEP_CIM", QStringLiteral("Cím"), 180},
                  {"UTOLSO_ZARAS", QStringLiteral("Zárás"), 60, true, QStringLiteral("Utolsó feldolgozott zárás")},
                  {"UTOLVFAJL_DATUM", QStringLiteral("Fájl dátum"), 85, true, QStringLiteral("Utolsó feldolgozott fájl dátuma")},
                  {"UTOLVFAJL_SZAMA", QStringLiteral("Fájl #."), 60, true, QStringLiteral("Utolsó feldolgozott fájl sorszáma")},
                  {"HARDVERTIPUS", QStringLiteral("Hardver típus"), 120}};
  spec.RightCode = Tdm_Penztargep::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PenztargepMod");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("PENZTARGEP")};
  spec.SearchFields = {{"APN", QStringLiteral("APN")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Registers are not typed in: "new" downloads the list from the service.
  seg_MAIN->Action_Insert = nullptr;
  a_DB_INSERT->setVisible(false);
  a_DB_ReadNav = AddRegisterAction(*this, seg_MAIN, "a_DB_ReadNav", QStringLiteral("Letölt"),
                                   [this] { a_DB_ReadNavExecute(); });
  a_DB_ReadNav->setToolTip(QStringLiteral("Pénztárgép adatok online lekérdezés NAV adatbázisból."));
  // Takes the edit action away on rows with status U and never enables anything itself; otherwise
  // AEnabled is left as it came in. The checks for an open, non-empty set come first because the
  // field is read from the current row.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *ASegment, QAction *AAction, bool &AEnabled) {
    zef::TzefDataSet *ds = ASegment->DataSet();
    if (AAction == a_DB_EDIT && ds && ds->Active() && !ds->IsEmpty() &&
        ds->FieldByName(QStringLiteral("NATSTATUS")).AsString().trimmed() == QLatin1String("U"))
      AEnabled = false;
  };
  zef::TzefGridModel *model = gr_DBCLIENT->Model();
  // Both styles hang on one letter, so each call reads the row's status first and returns an empty
  // QVariant for any other letter or role, which leaves the cell without a look of its own.
  model->OnGetCellLook = [this](int ADataIndex, int, int ARole) -> QVariant {
    const QChar st = statusOf(ADataIndex);
    if (st != QLatin1Char('N') && st != QLatin1Char('U'))
      return {};
    if (ARole == Qt::FontRole) {
      QFont f;
      f.setBold(st == QLatin1Char('N'));
      f.setItalic(st == QLatin1Char('U'));
      return f;
    }
    if (ARole == Qt::ForegroundRole)
      return QBrush(st == QLatin1Char('N') ? QColor(0, 128, 0) : QColor(192, 0, 0));
    return {};
  };
}

// Takes the value of the given grid row through ViewValue instead of reading the current record,
// so painting needs no cursor movement. A missing dataset or field and a blank value give a null
// QChar, which matches neither status letter.
QChar Tfrm_Penztargepek::statusOf(int ADataIndex) const
{
  zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
  const zef::TzefField *f = ds ? ds->FindField(QStringLiteral("NATSTATUS")) : nullptr;
  if (!f)
    return QChar();
  const QString s = ds->ViewValue(ADataIndex, f->Index()).AsString().trimmed();
  return s.isEmpty() ? QChar() : s[0];
}

void Tfrm_Penztargepek::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

// When nothing but restored registers came back, their line replaces the "no change" text instead
// of following it. With 3 added and 1 restored, both lines appear.
QString Tfrm_Penztargepek::RefreshResultText(uint32_t AResult, uint32_t ARestored)
{
  const QString text = RefreshResultText(AResult);
  if (ARestored == 0)
    return text;
  const QString again = QStringLiteral("Újra elérhető: %1 darab pénztárgép.").arg(ARestored);
  return AResult == 0 ? again : text + QStringLiteral("\r\n") + again;
}

// A result of 0x00020003 splits into 3 added from the low half and 2 unknown after the shift by
// 16. Each half can hold at most 65535.
QString Tfrm_Penztargepek::RefreshResultText(uint32_t AResult)
{
  const uint32_t added = AResult & 0xffff, unknown = AResult >> 16;
  if (added >= 1 && unknown >= 1)
    return QStringLiteral("Rögzítve: %1, ismeretlen: %2 darab pénztárgép adat.").arg(added).arg(unknown);
  if (added >= 1)
    return QStringLiteral("Rögzítve: %1 darab pénztárgép adat.").arg(added);
  if (unknown >= 1)
    return QStringLiteral("Ismeretlen: %1 darab pénztárgép adat.").arg(unknown);
  return QStringLiteral("Nem történt pénztárgép adatváltozás!");
}

void Tfrm_Penztargepek::a_DB_ReadNavExecute()
{
  auto *dm = qobject_cast<Tdm_Penztargep *>(DBProperties()->DataModule());
  if (!dm || !zef::AskYesNo(QStringLiteral("Pénztárgép adatok lekérdezése NAV adatbázisból! Folytatja?")))
    return;
  // EAbort ends the download without a message, while other exceptions are shown. Handlers are
  // tried in order, so the one for EAbort has to stay ahead of the broader ones.
  try {
    uint32_t restored = 0;
    const uint32_t r = dm->RefreshOPGDataFormOnline(&restored);
    zef::ShowMessageOK(RefreshResultText(r, restored), zef::TzefDialogKind::dkInformation);
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  } catch (const std::exception &e) {
    zef::ShowMessageOK(QString::fromUtf8(e.what()), zef::TzefDialogKind::dkError);
  }
}
