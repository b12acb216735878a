#pragma once
// A private print spooler for the tests: cupsd started on its own
// configuration in a temporary folder, listening on a socket there, with
// the queues asked for. Every queue hands its jobs to a capturing backend,
// so a test reads what each job brought: its queue, title, copies, options
// and data. While it lives this process prints through it alone; it is
// stopped and removed when the object goes, and stops with the test program
// however that ends.

#include "testsupport/TestSupport.h"

#include <QByteArray>
#include <QHash>
#include <QProcess>
#include <QString>
#include <memory>
#include <vector>

namespace printtest {

struct QueueSetup {
  QString name;
  bool accepting = true;  // false: the queue refuses new jobs
  bool isDefault = false;
  // The printer's own options file, offering trays (InputSlot: Auto, Upper,
  // Lower, Manual), colour (ColorModel: RGB, Gray) and duplex, on A4 and
  // Letter paper with this one its own; none when empty.
  QString ownPaper;
  // A driver description of the printer (a PPD file, read from there) in
  // place of the options file above; none when empty.
  QString driver;
};

// The driver descriptions of the tests' office printers
// (testsupport/print/drivers): "Multifunzione", a colour multifunction
// printer with four trays, a bypass and a large-capacity tray, duplex,
// staple and punch, on A4, A5, A6, Executive and Letter (its default), 12
// points of least margin; "Laser", a black-and-white laser printer with two
// trays and a manual feed, duplex, on A3, A4 (its default) and Letter, 18
// points of least margin; "Ufficio", a colour laser printer whose black and
// white is its option "colormode", with options named in small letters
// (its stapler "stapleoption"), three trays and a manual feed, duplex, on
// A4 (its default), A5 and Letter, 11.6 points (4.1 mm) of least margin;
// "Senzabordi", a colour laser printer (grey by "SelectColor") offering a
// borderless twin of A4 and of Letter (its default) as "A4.Fullbleed" and
// "Letter.Fullbleed", 18 points of least margin at the sides and 36 at top
// and bottom on the ordinary papers; "Etichette", a label printer with
// labels alone, of no common paper name: "w167h289" (59 x 102 mm, its
// default), "w162h90" (57 x 32 mm), "w283h198" (100 x 70 mm), "w79h252"
// (28 x 89 mm), printed to their edge; "Nastro", a label printer on a roll:
// 62 mm tape cut at 100 mm "w176h283" (its default), die-cut labels
// "w176h82" (62 x 29 mm) and "w82h255" (29 x 90 mm), 4.25 points (1.5 mm)
// of least margin at the tape's sides and, on the tape, 8.5 points (3 mm)
// at the cut; "Termica", a thermal label printer for parcels: "w288h432"
// (4 x 6 in, its default) and "w288h216" (4 x 3 in), printed to their edge.
QString driverFile(const QString& name);

struct CapturedJob {
  QString queue;
  QString title;
  int copies = 0;
  QString options;  // the job's options as the spooler passed them
  QByteArray data;
};

class PrivateSpooler {
 public:
  // refusesJobs: the spooler refuses every job handed to it (the request
  // that makes the job, before any of its data is sent, so that the answer
  // is the same however busy the machine) while its queues say they accept
  // jobs and it answers every other request.
  explicit PrivateSpooler(const std::vector<QueueSetup>& queues, bool refusesJobs = false);
  ~PrivateSpooler();
  PrivateSpooler(const PrivateSpooler&) = delete;
  PrivateSpooler& operator=(const PrivateSpooler&) = delete;

  // Why the spooler is not running ("" when it is): the test then skips.
  QString skipReason() const { return skipReason_; }

  // The jobs the queues have handed on so far, in order.
  std::vector<CapturedJob> jobs() const;
  // Waits (a generous bound, for a busy machine) until at least count jobs
  // have been handed on; false when they did not come.
  bool waitForJobs(int count) const;
  // The jobs the spooler still holds, neither printed nor refused.
  int pendingJobs() const;

  // Deletes the queue, as an administrator does, on the spooler this
  // process prints through (a test's own process started beside the spooler
  // too); false when the spooler refused.
  static bool removeQueue(const QString& name);
  // Stops the queue with the reason, as an office does with
  // cupsdisable -r: jobs wait in it; false when the spooler refused.
  bool stopQueue(const QString& name, const QString& reason) const;
  // Points this process's printing at a relay on 127.0.0.1 in front of the
  // spooler, which passes every exchange on but cuts the connection of each
  // job once the spooler has made it: as soon as the job's document comes
  // (which never arrives), or when the answer that the job is made comes
  // back (which never arrives either). "" when the relay runs, else why not
  // (the test then skips).
  enum class Cut { TheDocument, TheAnswerJobMade };
  QString cutEachJob(Cut where);
  // Stops the spooler while printing still points at it: a print server
  // that no longer answers.
  void stopAnswering();
  void stop();

 private:
  testsupport::TempDir folder_;
  std::unique_ptr<QProcess> server_;
  QProcess relay_;
  QString skipReason_;
  bool pointed_ = false;
};

// A print server on 127.0.0.1 that misbehaves, this process's printing
// pointed at it while it lives: Silent takes connections and never
// answers; Endless answers every request with a file that never ends;
// Trickle answers a byte every 0.1 s, its answer's head alone taking over
// half a minute. It stops with the test program, and after five minutes.
class StallingServer {
 public:
  enum class Kind { Silent, Endless, Trickle };
  explicit StallingServer(Kind kind);
  ~StallingServer();
  StallingServer(const StallingServer&) = delete;
  StallingServer& operator=(const StallingServer&) = delete;

  // Why it is not running ("" when it is): the test then skips.
  QString skipReason() const { return skipReason_; }

 private:
  QProcess server_;
  QString skipReason_;
  bool pointed_ = false;
};

// The folders of the saved printer defaults of the machine (the spooler's
// configuration folder) and of the user (his home folder), private to the
// test, each with its lpoptions file to write; and the environment that
// points the spooler's library, and the suite, at them.
class SavedDefaultsFolders {
 public:
  SavedDefaultsFolders();
  QString machineFile() const;
  QString userFile() const;
  // CUPS_SERVERROOT and HOME.
  QHash<QString, QString> environment() const;

 private:
  testsupport::TempDir machine_, home_;
};

// Points this process's printing at no spooler at all while it lives: a
// socket nothing listens on.
class NoSpooler {
 public:
  NoSpooler();
  ~NoSpooler();
  NoSpooler(const NoSpooler&) = delete;
  NoSpooler& operator=(const NoSpooler&) = delete;

 private:
  testsupport::TempDir folder_;
};

}  // namespace printtest
