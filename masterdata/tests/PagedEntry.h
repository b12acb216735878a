#pragma once
// A record of a paged record form entered by keyboard alone, as the user
// enters one after another: from where the form opened, Ctrl+Tab through
// every page of every page control, a value typed where each turn lands
// (checked to show in that very box) and Tab on, as the user goes on in the
// page. Two records in a row land in the same fields, the second showing
// opening where the first opened.

#include "masterdata/MasterRecord.h"
#include "platform/forms/testkit/TestKit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QStringList>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace shelltest {

// The turns of every page, counted over every page control of the form.
inline int PageTurns(const QWidget& form) {
  int turns = 0;
  for (const QTabWidget* tabs : form.findChildren<QTabWidget*>()) turns += tabs->count() > 1 ? tabs->count() : 0;
  return turns;
}

// The pages the form shows, as the page of each of its page controls.
inline QString PagesShown(const QWidget& form) {
  QStringList pages;
  for (const QTabWidget* tabs : form.findChildren<QTabWidget*>())
    if (tabs->isVisibleTo(&form)) pages << tabs->objectName() + u':' + QString::number(tabs->currentIndex());
  return pages.join(u' ');
}

// One record entered (the entry numbers its values) in the form shown; the
// field the focus was in where the form opened, then on the pages each turn
// showed, by the pages shown.
inline QMap<QString, QString> EnterOnEveryPage(forms::Form& form, int entry,
                                              const forms::testkit::ScriptedPrompter& prompts) {
  forms::testkit::Driver d(&form);
  QMap<QString, QString> landed{{QStringLiteral("opened on ") + PagesShown(form), d.focused()}};
  for (int turn = 0, turns = PageTurns(form); turn < turns && form.isVisible(); ++turn) {
    const QString before = PagesShown(form);
    const std::size_t told = prompts.messages().size();
    d.key(Qt::Key_Tab, Qt::ControlModifier);
    const QString pages = PagesShown(form);
    // A page the form keeps until its record allows, or a check of the page
    // left that sends the focus to its field.
    if (pages == before || prompts.messages().size() != told) break;
    if (!landed.contains(pages))
      landed.insert(pages, d.focused());
    else
      EXPECT_EQ(d.focused().toStdString(), landed.value(pages).toStdString()) << pages.toStdString() << " again";
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (box != nullptr && !box->isReadOnly() && box->inputMask().isEmpty()) {
      const QString value = QStringLiteral("%1%2").arg(entry).arg(turn + 10);
      box->selectAll();
      d.typeAsKeyboard(value);
      EXPECT_EQ(box->text(), value) << d.focused().toStdString();
    }
    d.key(Qt::Key_Tab);
  }
  return landed;
}

// Every paged record form of the program entered twice in a row, each
// showing left without its save for a window of its own (where the list
// stands, active between the two); the names of the forms walked.
inline QStringList EnterTwoRecordsInEveryPagedForm(forms::testkit::ModalScript& modals,
                                                   const forms::testkit::ScriptedPrompter& prompts) {
  forms::Form list;
  QStringList walked;
  for (forms::Form* form : forms::createEveryForm()) {
    auto* record = qobject_cast<MasterRecordForm*>(form);
    if (record == nullptr || PageTurns(*record) == 0) continue;
    // A form of a program whose archive the test did not open (Velmora's
    // linked into Quintelo) is not this program's.
    const archive::Connection* archive = record->query().connection();
    if (!record->query().active() && (archive == nullptr || !archive->connected())) continue;
    SCOPED_TRACE(record->objectName().toStdString());
    walked << record->objectName();
    archive::Query& q = record->query();
    if (!q.active()) {
      EXPECT_NO_THROW(q.open());
    }
    QMap<QString, QString> first;
    for (int entry = 1; entry <= 2; ++entry) {
      modals.then([&first, &prompts, entry](forms::Form& f) {
        const QMap<QString, QString> landed = EnterOnEveryPage(f, entry, prompts);
        if (f.isVisible()) f.abandon();
        if (entry == 1) first = landed;
        for (auto at = landed.begin(); at != landed.end(); ++at) {
          if (!first.contains(at.key())) continue;
          EXPECT_EQ(at.value().toStdString(), first.value(at.key()).toStdString())
              << at.key().toStdString() << ": the second record's field, then the first's";
        }
      });
      forms::testkit::Driver back(&list);
      record->showModal();
      record->modified = false;
      if (q.state() != archive::DataSetState::Browse) q.cancel();
    }
  }
  return walked;
}

}  // namespace shelltest
