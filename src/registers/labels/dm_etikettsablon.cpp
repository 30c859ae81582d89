/*
 * Reads the label templates with one select that adds ready-made display texts to the table's own
 * columns, and sets up how rows are written back. Both constructors pass that select to FQuery and
 * then run Build, which registers the writable fields, the refetch of a single row and the values
 * of a new row, and creates the data source last. The first instance built serves as the global
 * dm_EtikettSablon until it is destroyed.
 */
#include "dm_etikettsablon.h"

#include "registers/simpleregister.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_EtikettSablon = nullptr;

namespace {
// Ends with a space and without a where or order by, so the list can append its ordering and the
// row refetch its ID condition. A 210 by 297 paper gives the PAPER_SIZE text "210 * 297".
const char *const kSablonSelect =
    "select E.*, cast(E.PAPER_WIDTH || ' * ' || E.PAPER_HEIGHT as varchar(23)) as PAPER_SIZE, "
    "cast(E.CELL_COUNT_X || ' * ' || E.CELL_COUNT_Y as varchar(23)) as CELLS, "
    "cast(trim(E.CALC_TEXT_ALIGN_VERT) || ', ' || trim(E.CALC_TEXT_ALIGN_HORZ) as varchar(11)) as TEXT_ALIGN "
    "from ETIKETT_SABLON E ";
}

Tdm_EtikettSablon::Tdm_EtikettSablon(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_Local"), QStringLiteral("uds_EtikettSablon"),
                              QString::fromUtf8(kSablonSelect) + QStringLiteral("order by E.MEGNEVEZES"), QStringLiteral("ID"))
{
  Build();
}

Tdm_EtikettSablon::Tdm_EtikettSablon(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_Local"), QStringLiteral("uds_EtikettSablon"),
                              QString::fromUtf8(kSablonSelect) + QStringLiteral("order by E.MEGNEVEZES"), QStringLiteral("ID"),
                              AController)
{
  Build();
}

Tdm_EtikettSablon::~Tdm_EtikettSablon()
{
  // A later instance that never took the global pointer leaves it alone when it goes.
  if (dm_EtikettSablon == this)
    dm_EtikettSablon = nullptr;
}

void Tdm_EtikettSablon::Build()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  SetupSimpleRegister(q, {QStringLiteral("ETIKETT_SABLON"),
                          QStringLiteral("ID MEGNEVEZES PAPER_WIDTH PAPER_HEIGHT MARGIN_LEFT MARGIN_TOP MARGIN_RIGHT MARGIN_BOTTOM "
                                         "CELL_COUNT_X CELL_COUNT_Y TEXT_ALIGN_VERT TEXT_ALIGN_HORZ PRINT_DIRECTION DRAW_BORDER FONT_SIZE")
                              .split(u' '),
                          {QStringLiteral("ID")}, QStringLiteral("GEN_ETIKETT_SABLON"), false});
  // The refetch uses the same select as the list, so after a post the computed texts match the new
  // sizes and alignments.
  q.SetSQLFetchRow(QString::fromUtf8(kSablonSelect) + QStringLiteral("where E.ID = :OLD_ID"));
  q.RefreshAfterPost = true;
  q.AfterOpen = [prev = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    // These texts come from the select and are not among the written fields, so a post must
    // neither demand nor accept a value for them.
    for (const char *n : {"CALC_TEXT_ALIGN_VERT", "CALC_TEXT_ALIGN_HORZ", "CALC_PRINT_DIRECTION", "PAPER_SIZE", "CELLS", "TEXT_ALIGN"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(n))) {
        f->Required = false;
        f->ReadOnly = true;
      }
  };
  // A4 with 10 mm margins, 3 x 7 labels, bottom-right text, column order, no frame, 9.
  q.OnNewRecord = [prev = q.OnNewRecord](zef::TzefDataSet &ADS) {
    if (prev)
      prev(ADS);
    const std::pair<const char *, int> defaults[] = {
        {"PAPER_WIDTH", 210}, {"PAPER_HEIGHT", 297}, {"MARGIN_LEFT", 10}, {"MARGIN_TOP", 10}, {"MARGIN_RIGHT", 10},
        {"MARGIN_BOTTOM", 10}, {"CELL_COUNT_X", 3}, {"CELL_COUNT_Y", 7}, {"TEXT_ALIGN_VERT", 1}, {"TEXT_ALIGN_HORZ", 1},
        {"PRINT_DIRECTION", 0}, {"FONT_SIZE", 9}};
    for (const auto &[f, v] : defaults)
      ADS.FieldByName(QString::fromLatin1(f)).SetValue(Variant(v));
    // Set apart from the table above because this field gets a 16-bit value, not an int.
    ADS.FieldByName(QStringLiteral("DRAW_BORDER")).SetValue(Variant(int16_t(0)));
  };
  ds_EtikettSablon = new zef::TzefDataSource(&q, this);
  ds_EtikettSablon->setObjectName(QStringLiteral("ds_EtikettSablon"));
  if (!dm_EtikettSablon)
    dm_EtikettSablon = this;
}
