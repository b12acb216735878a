/*
 * Runs a private CUPS daemon in a temporary folder, and servers that misbehave in its place, then
 * points libcups at the one under test. A job travels from the client through the daemon to a
 * shell backend, which leaves it as files in the "out" folder, where jobs() reads it back. The
 * Python servers print their port as their first line, and startServer turns that into the address
 * to print to. The chosen address outlives the call that sets it, so the object that set it also
 * has to undo it.
 */
#include "testsupport/print/PrivateSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace printtest {

namespace {

// The capturing backend: the job's data and its details, the details file
// written last so that a reader never meets half a job.
constexpr char kBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
dir="${DEVICE_URI#capture:}"
if [ -n "$6" ]; then cat "$6"; else cat; fi > "$dir/job-$1.data"
printf '%s\n' "$PRINTER" "$3" "$4" "$5" > "$dir/job-$1.tmp" && mv "$dir/job-$1.tmp" "$dir/job-$1.txt"
exit 0
)";

// A printer's options file: trays, colour and duplex, A4 and Letter paper
// (%1 its own), the PDF taken as it comes (no filter runs).
constexpr char kOptionsFile[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PROVA.PPD"
*Manufacturer: "Prova"
*Product: "(Prova)"
*ModelName: "Prova Ufficio"
*ShortNickName: "Prova Ufficio"
*NickName: "Prova Ufficio"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*DefaultPageSize: %1
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*DefaultPageRegion: %1
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageRegion Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: %1
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: %1
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
*OpenUI *InputSlot/Media Source: PickOne
*DefaultInputSlot: Auto
*InputSlot Auto/Automatic: ""
*InputSlot Upper/Tray 1: ""
*InputSlot Lower/Tray 2: ""
*InputSlot Manual/Manual Feed: ""
*CloseUI: *InputSlot
*OpenUI *ColorModel/Color Mode: PickOne
*DefaultColorModel: RGB
*ColorModel RGB/Color: ""
*ColorModel Gray/Grayscale: ""
*CloseUI: *ColorModel
*OpenUI *Duplex/2-Sided Printing: PickOne
*DefaultDuplex: None
*Duplex None/Off: ""
*Duplex DuplexNoTumble/Long Edge: ""
*Duplex DuplexTumble/Short Edge: ""
*CloseUI: *Duplex
*DefaultFont: Courier
*Font Courier: Standard "(001.004)" Standard ROM
)ppd";

void pointPrintingAt(const QString& socket) {
  const QByteArray path = socket.toLocal8Bit();
  ::setenv("CUPS_SERVER", path.constData(), 1);
  // libcups remembers its server separately for each thread. This call moves the current one; the
  // environment variable reaches child processes and threads that have not yet looked their server
  // up.
  cupsSetServer(path.constData());
}

void pointPrintingBack() {
  ::unsetenv("CUPS_SERVER");
  // Null makes libcups look its default up again, which it would take from the variable if that
  // were still set.
  cupsSetServer(nullptr);
}

bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {}) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) return false;
  f.close();
  // With no permissions given the file keeps those it was created with.
  return permissions ? f.setPermissions(permissions) : true;
}

// What every server of the tests does first: it ends by itself when the test
// program ends (its input closes) and after five minutes whatever happens.
constexpr char kSelfStopping[] = R"py(
import os, sys, threading
def stop_with_the_test():
    sys.stdin.read()
    os._exit(0)
threading.Thread(target=stop_with_the_test, daemon=True).start()
threading.Timer(300, lambda: os._exit(0)).start()
)py";

// The misbehaving server: it prints its port, then serves each connection as
// its kind says, until it is stopped. "trickle" sends an answer whose head
// alone takes over 30 seconds, a byte every 0.1 s.
constexpr char kStallingServer[] = R"py(
import socket, sys, threading, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
held = []
def trickle(connection):
    try:
        connection.recv(65536)
        answer = (b"HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nServer: " + b"x" * 300 +
                  b"\r\nContent-Length: 1000\r\n\r\n" + b"\x02\x00" * 500)
        for byte in answer:
            connection.sendall(bytes([byte]))
            time.sleep(0.1)
    except OSError:
        pass
    connection.close()
while True:
    connection, _ = server.accept()
    held.append(connection)
    if sys.argv[1] == "trickle":
        threading.Thread(target=trickle, args=(connection,), daemon=True).start()
    elif sys.argv[1] == "endless":
        try:
            connection.recv(65536)
            connection.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/vnd.cups-ppd\r\n\r\n")
            line = b"*% " + b"x" * 1000 + b"\n"
            while True:
                connection.sendall(line)
        except OSError:
            connection.close()
)py";

// The relay in front of the spooler's socket: it prints its port, passes
// every exchange on both ways, and cuts the connection where its second
// argument says: "document" when a request that sends a job's document (an
// IPP Send-Document) comes, "created" when the answer to a request that
// makes a job (an IPP Create-Job) comes back.
constexpr char kCuttingRelay[] = R"py(
import re, socket, sys, threading
spooler, where = sys.argv[1], sys.argv[2]
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
def request(operation):
    return re.compile(rb"[\x01\x02][\x00\x01]\x00" + operation + rb".{4}\x01\x47\x00\x12attributes-charset", re.S)
document, creation = request(rb"\x06"), request(rb"\x05")
def cut(*sockets):
    for s in sockets:
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
def carry(source, target, asked, created):
    seen = b""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if not asked and created.is_set():
                break
            # What came is searched whole, with the end of what came before
            # (a request's head may straddle two reads): a busy machine hands
            # a request's head and its document over in one read.
            seen = seen[-8192:] + data
            if asked and where == "document" and document.search(seen):
                break
            if asked and where == "created" and creation.search(seen):
                created.set()
            target.sendall(data)
    except OSError:
        pass
    cut(source, target)
def serve(client):
    upstream = socket.socket(socket.AF_UNIX)
    try:
        upstream.connect(spooler)
    except OSError:
        client.close()
        return
    created = threading.Event()
    back = threading.Thread(target=carry, args=(upstream, client, False, created), daemon=True)
    back.start()
    carry(client, upstream, True, created)
    back.join()
    client.close()
    upstream.close()
while True:
    connection, _ = server.accept()
    threading.Thread(target=serve, args=(connection,), daemon=True).start()
)py";

// A server of the tests ends with the test program, however that ends.
void endsWithTheTest(QProcess& server) {
  // This runs in the child between fork and exec, and the setting survives the exec. The kernel
  // sends the signal when the thread that started the server ends, so that thread has to live as
  // long as the server is needed.
  server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// A server of the tests started: its port, printed first; 0 when it did not
// start, and then why.
int startServer(QProcess& server, const char* program, const QStringList& arguments, QString& why) {
  const QString python = QStandardPaths::findExecutable(u"python3"_s);
  if (python.isEmpty()) {
    why = u"python3 is not installed"_s;
    return 0;
  }
  endsWithTheTest(server);
  // Both scripts are joined into one -c text, so the first of the arguments is sys.argv[1] in
  // Python. The process's input must stay open while the server is wanted: the self-stopping part
  // exits at its end.
  server.start(python, QStringList{u"-c"_s, QString::fromLatin1(kSelfStopping) + QString::fromLatin1(program)} + arguments);
  if (!server.waitForStarted(10000) || !server.waitForReadyRead(30000)) {
    why = u"the test's print server did not start: "_s + QString::fromLocal8Bit(server.readAllStandardError());
    return 0;
  }
  // The line "40123\n" gives 40123; text that is not a number gives 0 and so counts as a failure.
  const int port = server.readLine().trimmed().toInt();
  if (port <= 0) why = u"the test's print server gave no port"_s;
  return port;
}

void stopServer(QProcess& server) {
  if (server.state() == QProcess::NotRunning) return;
  // Killed outright, as these scripts have nothing to save; waiting then collects the process
  // before its QProcess is used again or destroyed.
  server.kill();
  server.waitForFinished(10000);
}

}  // namespace

// Lays out a complete server root, writes the configuration and the queues, starts cupsd and
// returns once it lists them. When a step fails, skipReason_ says which, and no daemon is left
// running.
PrivateSpooler::PrivateSpooler(const std::vector<QueueSetup>& queues, bool refusesJobs) {
  QString cupsd = QStandardPaths::findExecutable(u"cupsd"_s);
  if (cupsd.isEmpty()) cupsd = QStandardPaths::findExecutable(u"cupsd"_s, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
  const QString daemonFolder = u"/usr/lib/cups/daemon"_s;
  if (cupsd.isEmpty() || !QFileInfo::exists(daemonFolder)) {
    skipReason_ = u"cupsd (cups-daemon) is not installed"_s;
    return;
  }
  const QString root = folder_.path();
  QDir dir(root);
  for (const char* sub : {"conf", "conf/ppd", "spool", "tmp", "cache", "state", "log", "bin/backend", "out"}) dir.mkpath(QString::fromLatin1(sub));
  // ServerBin is set to this folder's "bin", so that cupsd finds the capture backend there; the
  // link lends it the helper programs of the installed CUPS.
  QFile::link(daemonFolder, dir.filePath(u"bin/daemon"_s));
  // Qt keeps one hexadecimal digit each for owner, user, group and others, and 7 is read 4 + write
  // 2 + execute 1: the folder is open to all.
  QFile::setPermissions(dir.filePath(u"out"_s), QFile::Permissions(0x7777));
  const QString socket = dir.filePath(u"cups.sock"_s);

  // The policy puts no login on any operation. removeQueue and stopQueue depend on that, since
  // they send administrative requests without a password.
  QByteArray cupsdConf = "Listen " + socket.toLocal8Bit() +
                               "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
  const QByteArray r = root.toLocal8Bit();
  // What cupsd writes goes under the temporary root, away from the machine's own spooler; only the
  // read-only data comes from the installed CUPS.
  const QByteArray filesConf = "ServerRoot " + r + "/conf\nRequestRoot " + r + "/spool\nTempDir " + r +
                               "/tmp\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nServerBin " + r +
                               "/bin\nDataDir /usr/share/cups\nFileDevice Yes\nErrorLog " + r +
                               "/log/error_log\nAccessLog " + r + "/log/access_log\nPageLog " + r + "/log/page_log\n";
  QByteArray printers;
  for (const QueueSetup& q : queues) {
    // The tag opens and closes the section, so a default queue named "A" runs from <DefaultPrinter
    // A> to </DefaultPrinter>.
    const QByteArray tag = q.isDefault ? "DefaultPrinter" : "Printer";
    // The scheme of the device URI names the backend program, bin/backend/capture, and the rest
    // tells it where to write. With abort-job a job that fails is dropped and does not stop the
    // queue.
    printers += "<" + tag + " " + q.name.toUtf8() + ">\nInfo " + q.name.toUtf8() + "\nDeviceURI capture:" + r +
                "/out\nState Idle\nAccepting " + (q.accepting ? "Yes" : "No") +
                "\nShared No\nErrorPolicy abort-job\n" +
                // Only a user who never prints may: the job is refused as it is made.
                (refusesJobs ? QByteArray("AllowUser velmora-nessuno\n") : QByteArray()) + "</" + tag + ">\n";
    QByteArray description;
    // A driver file wins over ownPaper; with neither, the queue has no options file at all.
    if (!q.driver.isEmpty()) {
      QFile driver(q.driver);
      if (!driver.open(QIODevice::ReadOnly)) {
        skipReason_ = u"cannot read the driver description "_s + q.driver;
        return;
      }
      description = driver.readAll();
    } else if (!q.ownPaper.isEmpty()) {
      // arg replaces every %1, so "A4" becomes the default page size, page region, imageable area
      // and paper dimension together. The name has to be A4 or Letter, the two papers the text
      // describes.
      description = QString::fromLatin1(kOptionsFile).arg(q.ownPaper).toLatin1();
    }
    // cupsd finds a queue's options file by the queue's name, so the two must match.
    if (!description.isEmpty() && !writeFile(dir.filePath(u"conf/ppd/"_s + q.name + u".ppd"_s), description)) {
      skipReason_ = u"cannot write the printer's options file"_s;
      return;
    }
  }
  // Only the backend is given permissions: cupsd has to be able to execute it, and nobody but its
  // owner may write it.
  if (!writeFile(dir.filePath(u"conf/cupsd.conf"_s), cupsdConf) ||
      !writeFile(dir.filePath(u"conf/cups-files.conf"_s), filesConf) ||
      !writeFile(dir.filePath(u"conf/printers.conf"_s), printers) ||
      !writeFile(dir.filePath(u"bin/backend/capture"_s), kBackend,
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    skipReason_ = u"cannot write the spooler's configuration"_s;
    return;
  }

  server_ = std::make_unique<QProcess>();
  endsWithTheTest(*server_);
  server_->setProcessChannelMode(QProcess::MergedChannels);
  // -f keeps cupsd in the foreground. Otherwise it would detach, and the process held here would
  // end while the daemon ran on out of reach.
  server_->start(cupsd, {u"-f"_s, u"-c"_s, dir.filePath(u"conf/cupsd.conf"_s), u"-s"_s,
                         dir.filePath(u"conf/cups-files.conf"_s)});
  if (!server_->waitForStarted(10000)) {
    skipReason_ = u"cupsd did not start"_s;
    server_.reset();
    return;
  }
  pointPrintingAt(socket);
  // Set before the wait, so that the stop() after a failed wait also points printing back.
  pointed_ = true;
  // Ready when it answers with its queues.
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000) {
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cupsFreeDests(n, dests);
    // Compared with the number of queues asked for, because an answer that lists fewer does not
    // yet show them all loaded.
    if (n == static_cast<int>(queues.size())) return;
    if (server_->state() == QProcess::NotRunning) break;
    QThread::msleep(50);
  }
  // The daemon's output is read before stop(), which destroys the process object that holds it.
  skipReason_ = u"cupsd did not answer: "_s + QString::fromLocal8Bit(server_->readAll());
  stop();
}

PrivateSpooler::~PrivateSpooler() { stop(); }

bool PrivateSpooler::removeQueue(const QString& name) {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
  const QByteArray uri = "ipp://localhost/printers/" + name.toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  // cupsDoRequest frees the request itself, so only the answer is deleted here.
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  // cupsLastError gives the status of this thread's latest request. The successful codes come
  // first and end at this one, so the comparison accepts success with remarks too.
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Pausing stops the printing but not the accepting: jobs sent afterwards wait in the queue, where
// pendingJobs counts them. The reason becomes the printer's state message.
bool PrivateSpooler::stopQueue(const QString& name, const QString& reason) const {
  ipp_t* request = ippNewRequest(IPP_OP_PAUSE_PRINTER);
  const QByteArray uri = "ipp://localhost/printers/" + name.toUtf8();
  const QByteArray why = reason.toUtf8();
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_TEXT, "printer-state-message", nullptr, why.constData());
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

// Returns an empty text on success. The relay reaches cupsd through its socket while libcups is
// sent to the relay's TCP port; if the relay does not start, printing stays pointed at the socket.
QString PrivateSpooler::cutEachJob(Cut where) {
  if (!server_) return u"the spooler is not running"_s;
  QString why;
  const int port = startServer(relay_, kCuttingRelay,
                               {folder_.file(u"cups.sock"_s), where == Cut::TheDocument ? u"document"_s : u"created"_s}, why);
  if (port > 0) pointPrintingAt(u"127.0.0.1:"_s + QString::number(port));
  return why;
}

// Ends the relay and the daemon but leaves printing pointed at their address, so that later
// requests meet a server that is gone. Only stop() points printing back.
void PrivateSpooler::stopAnswering() {
  stopServer(relay_);
  if (!server_) return;
  server_->terminate();
  if (!server_->waitForFinished(10000)) {
    server_->kill();
    server_->waitForFinished(5000);
  }
  server_.reset();
}

// May be called again, as the destructor does after a failed start: a null server_ and a cleared
// pointed_ turn the repeated steps into nothing.
void PrivateSpooler::stop() {
  stopAnswering();
  if (!pointed_) return;
  pointPrintingBack();
  pointed_ = false;
}

std::vector<CapturedJob> PrivateSpooler::jobs() const {
  std::vector<CapturedJob> out;
  QDir dir(folder_.file(u"out"_s));
  // Only the .txt files are looked for: the backend renames each into place after the job's data
  // is written, so a job listed here is complete.
  QStringList names = dir.entryList({u"job-*.txt"_s}, QDir::Files);
  // Sorted by number, since by text job-10 would come before job-2. From "job-12.txt", mid(4)
  // leaves "12.txt" and chopped(4) leaves "12".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.mid(4).chopped(4).toInt() < b.mid(4).chopped(4).toInt();
  });
  for (const QString& name : names) {
    QFile details(dir.filePath(name));
    if (!details.open(QIODevice::ReadOnly)) continue;
    // The lines stand in the order in which the backend prints them: queue, title, copies,
    // options. value() gives an empty text for a line that is not there.
    const QStringList lines = QString::fromUtf8(details.readAll()).split(u'\n');
    CapturedJob job;
    job.queue = lines.value(0);
    job.title = lines.value(1);
    job.copies = lines.value(2).toInt();
    job.options = lines.value(3);
    // "job-12.txt" loses its last four characters and becomes "job-12.data".
    QFile data(dir.filePath(name.chopped(4) + u".data"_s));
    if (data.open(QIODevice::ReadOnly)) job.data = data.readAll();
    out.push_back(std::move(job));
  }
  return out;
}

// Waits up to 60 s for at least this many jobs. The count covers everything captured since the
// spooler was made, so a test that prints again must add the earlier jobs to it.
bool PrivateSpooler::waitForJobs(int count) const {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 60000) {
    if (static_cast<int>(jobs().size()) >= count) return true;
    QThread::msleep(50);
  }
  return false;
}

int PrivateSpooler::pendingJobs() const {
  cups_job_t* list = nullptr;
  // Asks for the unfinished jobs of all queues and all users. A failed request gives -1, which
  // becomes 0 both for freeing the list and for the result.
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, nullptr, 0, CUPS_WHICHJOBS_ACTIVE);
  cupsFreeJobs(std::max(n, 0), list);
  return std::max(n, 0);
}

QString driverFile(const QString& name) {
  return QDir(testsupport::sourceDir()).filePath(u"testsupport/print/drivers/"_s + name + u".ppd"_s);
}

StallingServer::StallingServer(Kind kind) {
  // Indexed by the value of Kind, so the order must be that of its enumerators. The script has no
  // branch for "silent": it accepts the connection, keeps it and never answers.
  const char* kinds[] = {"silent", "endless", "trickle"};
  const int port = startServer(server_, kStallingServer, {QString::fromLatin1(kinds[static_cast<int>(kind)])}, skipReason_);
  // A server that did not start leaves printing where it was, and pointed_ tells the destructor
  // that there is nothing to undo.
  if (port <= 0) return;
  pointPrintingAt(u"127.0.0.1:"_s + QString::number(port));
  pointed_ = true;
}

StallingServer::~StallingServer() {
  if (pointed_) pointPrintingBack();
  stopServer(server_);
}

// The .cups folder is made in advance because userFile() lies inside it, and opening a file for
// writing does not create its folder.
SavedDefaultsFolders::SavedDefaultsFolders() { QDir(home_.path()).mkpath(u".cups"_s); }

QString SavedDefaultsFolders::machineFile() const { return machine_.file(u"lpoptions"_s); }

QString SavedDefaultsFolders::userFile() const { return home_.file(u".cups/lpoptions"_s); }

// libcups looks for the machine's lpoptions under CUPS_SERVERROOT and for the user's under HOME.
// Nothing is set here: the pairs count only once a caller puts them into an environment.
QHash<QString, QString> SavedDefaultsFolders::environment() const {
  return {{u"CUPS_SERVERROOT"_s, machine_.path()}, {u"HOME"_s, home_.path()}};
}

// Nothing here creates this socket in the temporary folder, so connecting to it fails at once
// instead of waiting.
NoSpooler::NoSpooler() { pointPrintingAt(folder_.file(u"nessuno.sock"_s)); }

NoSpooler::~NoSpooler() { pointPrintingBack(); }

}  // namespace printtest
