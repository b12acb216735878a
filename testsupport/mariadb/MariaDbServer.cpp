/*
 * Runs a throwaway MariaDB server out of a temporary folder. The constructor finds the programs,
 * makes certificates when TLS is wanted, has the data folder set up, then starts the daemon and
 * waits until a client can query it. A step that fails leaves its reason in skipReason_ and
 * server_ null. SQL goes through the command-line client over the socket, using the same blocking
 * helper that runs the set-up programs.
 */
#include "testsupport/mariadb/MariaDbServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace publishertest {

namespace {

// Looks in PATH first, then in the sbin folders, which an ordinary user's PATH often leaves out.
// Empty when neither has the program.
QString program(const QString& name) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty()) found = QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/usr/local/sbin"_s});
  return found;
}

// Blocks until the program ends: up to 10 s to start and 60 s to finish. True only for a normal
// exit with code 0. The output, errors mixed in, is filled even when the exit code is not 0, but
// is left untouched when the program does not start or runs out of time.
bool run(const QString& exe, const QStringList& arguments, QByteArray* output = nullptr, const QByteArray& input = {}) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(exe, arguments);
  if (!p.waitForStarted(10000)) return false;
  if (!input.isEmpty()) p.write(input);
  // Gives the program its end of input; a client reading statements from its input would otherwise
  // wait for more until the timeout.
  p.closeWriteChannel();
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return false;
  }
  if (output) *output = p.readAll();
  return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A port of 127.0.0.1 that nothing listens on now.
int freePort() {
  // Binding to port 0 makes the kernel pick a free port. It is released again before the caller
  // uses it, so another program may take it in between; the constructor therefore asks for a new
  // one at each attempt.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

}  // namespace

MariaDbServer::MariaDbServer(bool tls, const QString& certificateName) {
  const QString install = program(u"mariadb-install-db"_s);
  const QString daemon = program(u"mariadbd"_s);
  if (install.isEmpty() || daemon.isEmpty() || program(u"mariadb"_s).isEmpty()) {
    skipReason_ = u"MariaDB server is not installed (mariadb-server, mariadb-client)"_s;
    return;
  }
  if (tls && !makeCertificates(certificateName)) {
    skipReason_ = u"the test certificates could not be made with openssl"_s;
    return;
  }
  const QString data = folder_.file(u"data"_s);
  // The server's own temporary tables stay in its folder: in the shared
  // system folder those of servers started side by side collide, and the
  // server setting up its tables crashes on one another's.
  const QString temporary = folder_.file(u"tmp"_s);
  if (!QDir().mkpath(temporary)) {
    skipReason_ = u"the MariaDB server's temporary folder could not be made"_s;
    return;
  }
  // --no-defaults must be the first argument, and keeps the machine's own option files out. The
  // "normal" method lets root log in without a password, whichever system user runs the tests.
  QStringList installArgs = {u"--no-defaults"_s, u"--datadir="_s + data, u"--tmpdir="_s + temporary,
                             u"--auth-root-authentication-method=normal"_s, u"--skip-test-db"_s};
  QStringList serverArgs = {u"--no-defaults"_s,
                            u"--datadir="_s + data,
                            u"--tmpdir="_s + temporary,
                            u"--socket="_s + folder_.file(u"s.sock"_s),
                            u"--bind-address=127.0.0.1"_s,
                            u"--pid-file="_s + folder_.file(u"server.pid"_s),
                            u"--log-error="_s + folder_.file(u"server.log"_s),
                            u"--skip-log-bin"_s,
                            u"--innodb-buffer-pool-size=16M"_s,
                            u"--innodb-log-file-size=8M"_s,
                            u"--character-set-server=utf8mb4"_s};
  // The daemon refuses to run as root unless it is told to by name.
  if (geteuid() == 0) {
    installArgs << u"--user=root"_s;
    serverArgs << u"--user=root"_s;
  }
  if (tls)
    serverArgs << u"--ssl-ca="_s + caFile() << u"--ssl-cert="_s + folder_.file(u"server.pem"_s)
               << u"--ssl-key="_s + folder_.file(u"server.key"_s);
  QByteArray log;
  if (!run(install, installArgs, &log)) {
    skipReason_ = u"mariadb-install-db failed: "_s + QString::fromUtf8(log.right(400));
    return;
  }
  // Up to three starts on the same data folder, each with its own port, ending at the first that
  // answers.
  for (int attempt = 0; attempt < 3 && server_ == nullptr; ++attempt) {
    port_ = freePort();
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->start(daemon, QStringList(serverArgs) << u"--port=%1"_s.arg(port_));
    if (!p->waitForStarted(10000)) continue;
    QElapsedTimer timer;
    timer.start();
    bool up = false;
    // The check on the state ends the wait as soon as the daemon dies, for instance on a port
    // already taken, instead of after the full 30 s.
    while (timer.elapsed() < 30000 && p->state() == QProcess::Running) {
      // The socket file alone does not prove that the server is ready: a query has to succeed too.
      // Looking for the file first spares starting a client that could not connect.
      if (QFile::exists(folder_.file(u"s.sock"_s)) && run(program(u"mariadb"_s), {u"--no-defaults"_s,
                                                         u"--socket="_s + folder_.file(u"s.sock"_s), u"-uroot"_s,
                                                         u"-e"_s, u"select 1"_s})) {
        up = true;
        break;
      }
      QThread::msleep(100);
    }
    // Ownership moves to the member only now, so a server_ that is not null has answered a query.
    if (up) server_ = std::move(p);
    else {
      // The failed daemon must be gone before the next attempt, which uses the same data folder
      // and socket.
      p->kill();
      p->waitForFinished();
    }
  }
  if (server_ == nullptr) {
    // --log-error sends the daemon's messages to this file, so the reason is taken from its last
    // 400 bytes and not from the process's output.
    QFile f(folder_.file(u"server.log"_s));
    f.open(QIODevice::ReadOnly);
    skipReason_ = u"the MariaDB server did not start: "_s + QString::fromUtf8(f.readAll().right(400));
  }
}

MariaDbServer::~MariaDbServer() { stop(); }

void MariaDbServer::stop() {
  if (server_ == nullptr) return;
  // Asks for an orderly shutdown and kills only after 20 s. The reset makes a second call, such as
  // the destructor's after an explicit stop, do nothing.
  server_->terminate();
  if (!server_->waitForFinished(20000)) {
    server_->kill();
    server_->waitForFinished();
  }
  server_.reset();
}

bool MariaDbServer::makeCertificates(const QString& certificateName) {
  const QString openssl = program(u"openssl"_s);
  if (openssl.isEmpty()) return false;
  const auto file = [this](const char* name) { return folder_.file(QString::fromLatin1(name)); };
  folder_.write(u"server.ext"_s, "subjectAltName=" + certificateName.toUtf8() + "\n");
  // Four steps, ending at the first that fails: the CA, the unrelated CA, the server's key with
  // its request, and the certificate the first CA signs from that request. -nodes leaves the keys
  // without a passphrase, so nothing stops to ask for one.
  return run(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, file("ca.key"),
                       u"-out"_s, file("ca.pem"), u"-days"_s, u"2"_s, u"-subj"_s, u"/CN=Velmora Test CA"_s}) &&
         run(openssl, {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s,
                       file("other-ca.key"), u"-out"_s, file("other-ca.pem"), u"-days"_s, u"2"_s, u"-subj"_s,
                       u"/CN=Other Test CA"_s}) &&
         run(openssl, {u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, file("server.key"), u"-out"_s,
                       file("server.csr"), u"-subj"_s, u"/CN=Velmora Test Server"_s}) &&
         run(openssl, {u"x509"_s, u"-req"_s, u"-in"_s, file("server.csr"), u"-CA"_s, file("ca.pem"), u"-CAkey"_s,
                       file("ca.key"), u"-CAcreateserial"_s, u"-out"_s, file("server.pem"), u"-days"_s, u"2"_s,
                       u"-extfile"_s, file("server.ext")});
}

QByteArray MariaDbServer::sql(const QString& statements, bool* ok) const {
  QByteArray out;
  // The statements go in through standard input. The client stops at the first that fails, those
  // before it staying done, and its error message comes back in the returned bytes.
  const bool done = run(program(u"mariadb"_s),
                        {u"--no-defaults"_s, u"--socket="_s + folder_.file(u"s.sock"_s), u"-uroot"_s, u"-N"_s, u"-B"_s,
                         u"--default-character-set=utf8mb4"_s},
                        &out, statements.toUtf8());
  if (ok) *ok = done;
  return out;
}

bool MariaDbServer::createWebDatabase() {
  bool ok = false;
  // The names must be new to the server, so a second call fails at CREATE DATABASE. The global
  // sql_mode applies to connections opened after it is set.
  sql(u"CREATE DATABASE web CHARACTER SET utf8mb4;\n"
      u"CREATE USER 'velmora'@'127.0.0.1' IDENTIFIED BY 'Segreta1';\n"
      u"GRANT ALL ON web.* TO 'velmora'@'127.0.0.1';\n"
      u"SET GLOBAL sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_DATE,NO_ZERO_IN_DATE,ERROR_FOR_DIVISION_BY_ZERO';\n"
      u"CREATE TABLE web.spedizioni (id INT AUTO_INCREMENT PRIMARY KEY, codice VARCHAR(64) NOT NULL, "
      u"destinatariocomune VARCHAR(100), dataappuntamento DATE NULL, destinatarioprovincia VARCHAR(4), colli INT, "
      u"peso DECIMAL(12,3), tipodestinazione VARCHAR(50), mittentecomune VARCHAR(100), destinatariocap VARCHAR(10), "
      u"mittenteprovincia VARCHAR(4), mittentecap VARCHAR(10), tipoporto VARCHAR(50), "
      u"importoportoassegnato DECIMAL(12,2), importocontrassegno DECIMAL(12,2), descrizionetipologiamerce "
      u"VARCHAR(100), data_bolla_fattura DATE NULL, numero_bolla_fattura VARCHAR(50), dataddt DATE NULL, "
      u"numeroddt VARCHAR(50), dataconsegna DATE NULL, annobollettazione INT, riconsegnamittente TINYINT, "
      u"descrizioneanomalie TEXT, descrizionegiacenze TEXT, statoconsegna VARCHAR(50), metrilineari DECIMAL(12,3), "
      u"cliente_id INT, dataaggiornamentoweb DATETIME, volume DECIMAL(12,3)) ENGINE=InnoDB "
      u"DEFAULT CHARSET=utf8mb4;\n"_s,
      &ok);
  return ok;
}

std::unique_ptr<MariaDbServer> StartWebServer() {
  auto server = std::make_unique<MariaDbServer>(true);
  // The database is tried only on a server that runs; one with a skip reason is returned as it is,
  // for the caller to read.
  if (server->skipReason().isEmpty() && !server->createWebDatabase()) return nullptr;
  return server;
}

}  // namespace publishertest
