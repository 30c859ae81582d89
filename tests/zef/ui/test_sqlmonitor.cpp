// The SQL monitor window offscreen: rows from the trace, options, the switch, clearing,
// saving, and the connection's tracing following the window's life.
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/ui/frm_sqlmonitor.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include "support/modaldialogs.h"

#include <gtest/gtest.h>

using namespace zef;
using orvena::test::onModal;

namespace {

// The ASSERT ends just this helper: when the button is missing the failure is recorded, nothing is
// clicked, and the caller carries on.
void clickButton(QDialog *d, const char *name)
{
  auto *b = d->findChild<QPushButton *>(QString::fromLatin1(name));
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

// Sends the event through the static TzefMonitor::Trace, without naming a window, so a row can
// appear only if the open monitor is listening. The two fixed names are what the CLASSNAME and
// OBJNAME checks expect.
void trace(TzefMonitorEventKind kind, const QString &message)
{
  TzefMonitor::Trace(kind, QStringLiteral("TzefFirebirdController"), QStringLiteral("tr_CONTROLLER"), message);
}

} // namespace

TEST(UI_SqlMonitor, RowsOptionsSwitchClearAndSave)
{
  TzefFirebirdController controller; // never connected: only its tracing switch is used
  {
    // The form lives in an inner block so that it is destroyed before the last two checks, while
    // the controller it was given is still alive.
    Tfrm_SQLMONITOR form(nullptr, &controller);
    form.show();
    EXPECT_TRUE(controller.Connection().Tracing);
    Tframe_SQLMONITOR &frame = *form.frame_SQLMONITOR();
    TzefMemTable &mem = frame.mem_SQLMONITOR();
    QListWidget *options = frame.chkl_SQLMONITOROPTIONS();
    ASSERT_EQ(options->count(), 12);
    QStringList ticked;
    for (int i = 0; i < options->count(); ++i)
      if (options->item(i)->checkState() == Qt::Checked)
        ticked << options->item(i)->text();
    // The texts were gathered in list order, so this fixes the order as well as the ticks. The
    // steps below address the options by position: 5 is "Command Prepare" and 6 is "Command
    // Execute".
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Error"), QStringLiteral("Command Execute")}));
    EXPECT_NE(form.findChild<QToolBar *>(), nullptr);
    EXPECT_EQ(form.findChild<QToolBar *>()->windowTitle(), QStringLiteral("SQL Monitor"));

    trace(TzefMonitorEventKind::ekCmdExecute, QStringLiteral("select 1 from RDB$DATABASE"));
    trace(TzefMonitorEventKind::ekCmdPrepare, QStringLiteral("select 1 from RDB$DATABASE"));
    trace(TzefMonitorEventKind::ekError, QStringLiteral("Table unknown"));
    // Three events give two rows: the execute and the error pass, while the prepare is dropped
    // because its option is not ticked yet.
    ASSERT_EQ(mem.RecordCount(), 2);
    EXPECT_EQ(frame.tv_SQLMONITOR()->model()->rowCount(), 2);
    // FieldByName reads the current record, so the cursor has to stand on the first row before the
    // fields are compared.
    mem.First();
    EXPECT_EQ(mem.FieldByName(QStringLiteral("ID")).Value().AsInteger(), 1);
    EXPECT_EQ(mem.FieldByName(QStringLiteral("CLASSNAME")).AsString(), QStringLiteral("TzefFirebirdController"));
    EXPECT_EQ(mem.FieldByName(QStringLiteral("OBJNAME")).AsString(), QStringLiteral("tr_CONTROLLER"));
    EXPECT_EQ(mem.FieldByName(QStringLiteral("MESSAGE")).AsString(), QStringLiteral("select 1 from RDB$DATABASE"));
    EXPECT_FALSE(mem.FieldByName(QStringLiteral("TIME")).IsNull());
    EXPECT_EQ(frame.tv_SQLMONITOR()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Ticking "Command Prepare" adds prepare events from then on.
    options->item(5)->setCheckState(Qt::Checked);
    trace(TzefMonitorEventKind::ekCmdPrepare, QStringLiteral("prepared"));
    EXPECT_EQ(mem.RecordCount(), 3);
    // With execute unticked the next event is dropped and the count stays at 3. The option is
    // ticked again afterwards because the "Active" steps also send execute events.
    options->item(6)->setCheckState(Qt::Unchecked);
    trace(TzefMonitorEventKind::ekCmdExecute, QStringLiteral("not shown"));
    EXPECT_EQ(mem.RecordCount(), 3);
    options->item(6)->setCheckState(Qt::Checked);

    // "Active" off stops new rows; on again resumes.
    frame.chk_ACTIVE()->setChecked(false);
    trace(TzefMonitorEventKind::ekCmdExecute, QStringLiteral("while off"));
    EXPECT_EQ(mem.RecordCount(), 3);
    frame.chk_ACTIVE()->setChecked(true);
    trace(TzefMonitorEventKind::ekCmdExecute, QStringLiteral("back on"));
    EXPECT_EQ(mem.RecordCount(), 4);

    // "Clear" answered No keeps the rows; Yes empties the table.
    QString question;
    // The answer is arranged before ClearData is called, since the question is asked inside that
    // call.
    onModal([&](QDialog *d) {
      if (auto *l = d->findChild<QLabel *>(QStringLiteral("Message")))
        question = l->text();
      clickButton(d, "No");
    });
    frame.ClearData();
    EXPECT_EQ(question, QStringLiteral("Clear data?"));
    EXPECT_EQ(mem.RecordCount(), 4);

    // "Save" writes JSON and the second "Save" proposes the first file name.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The .csv ending does not choose the format: the file is parsed as JSON below.
    const QString target = dir.path() + QStringLiteral("/trace.csv");
    // One save raises two dialogs in turn. The handler for the message that follows is registered
    // from inside the first one, so it answers the second dialog and not the file dialog.
    onModal([&](QDialog *d) {
      auto *fd = qobject_cast<QFileDialog *>(d);
      ASSERT_NE(fd, nullptr);
      fd->selectFile(target);
      d->accept(); // QFileDialog::accept, reached through the base
      onModal([](QDialog *info) { clickButton(info, "OK"); }); // "Data saved!"
    });
    frame.SaveData();
    EXPECT_EQ(Tframe_SQLMONITOR::LastFileName(), target);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(saved.readAll()).object();
    // The four rows are the first select, "Table unknown", "prepared" and "back on", so index 3 is
    // the newest one. Column 4 of a row holds the message.
    ASSERT_EQ(doc.value(QStringLiteral("rows")).toArray().size(), 4);
    EXPECT_EQ(doc.value(QStringLiteral("rows")).toArray().at(3).toArray().at(4).toString(), QStringLiteral("back on"));

    QString proposed;
    // This dialog is only read and then rejected, so nothing is written. The remembered value is a
    // full path, but the edit shows the bare file name.
    onModal([&](QDialog *d) {
      if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        proposed = edit->text();
      qobject_cast<QFileDialog *>(d)->reject();
    });
    frame.SaveData();
    EXPECT_EQ(proposed, QStringLiteral("trace.csv"));

    onModal([](QDialog *d) { clickButton(d, "Yes"); });
    frame.ClearData();
    EXPECT_EQ(mem.RecordCount(), 0);
    EXPECT_EQ(frame.tv_SQLMONITOR()->model()->rowCount(), 0);
  }
  // Closing the window switches the connection's tracing off, and no link listens.
  EXPECT_FALSE(controller.Connection().Tracing);
  EXPECT_FALSE(TzefMonitor::Listening());
}
