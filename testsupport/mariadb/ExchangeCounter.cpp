/*
 * Relays TCP bytes between clients and a server port on loopback, counting each time the client
 * speaks after the server. The constructor listens and starts an accepting thread, which gives
 * each connection a relay thread. Those threads share the atomic count and switches, while the
 * mutex guards the list of relays. Both loops wait in poll for at most 50 ms, which is how they
 * notice the destructor's stop flag.
 */
#include "testsupport/mariadb/ExchangeCounter.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace publishertest {

namespace {

sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

}  // namespace

ExchangeCounter::ExchangeCounter(int serverPort, int delayMilliseconds)
    : serverPort_(serverPort), delay_(delayMilliseconds) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel choose; getsockname reads the choice back. On failure port_ stays 0 and
  // no thread starts.
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return;
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept(); });
}

ExchangeCounter::~ExchangeCounter() {
  stopping_ = true;
  // Joined before the relays: only the acceptor adds to relays_, so the list is final afterwards.
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) ::close(listener_);
  std::lock_guard lock(mutex_);
  for (std::thread& t : relays_) t.join();
}

void ExchangeCounter::accept() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::lock_guard lock(mutex_);
    relays_.emplace_back([this, client] { relay(client); });
  }
}

void ExchangeCounter::relay(int client) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = loopback(serverPort_);
  if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (server >= 0) ::close(server);
    ::close(client);
    return;
  }
  // Who spoke last: a client's bytes after the server's answer open a round trip.
  bool serverSpokeLast = true;
  char buffer[65536];
  bool open = true;
  while (open && !stopping_) {
    pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    if (::poll(p, 2, 50) <= 0) continue;
    for (int side = 0; side < 2 && open; ++side) {
      if ((p[side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = ::recv(p[side].fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        open = false;
        break;
      }
      const bool fromClient = side == 0;
      // A request read in two pieces counts once: the first piece clears serverSpokeLast, and the
      // next count needs a server answer.
      if (fromClient && serverSpokeLast) {
        ++trips_;
        if (delay_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay_));
      }
      serverSpokeLast = !fromClient;
      // Dropped only after serverSpokeLast is updated, so held answers still complete a round
      // trip.
      if (!fromClient && hold_) continue;
      const int to = fromClient ? server : client;
      // send may take only part of the buffer, so the rest is offered again.
      for (ssize_t sent = 0; sent < n;) {
        const ssize_t m = ::send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
        if (m <= 0) {
          open = false;
          break;
        }
        sent += m;
      }
    }
  }
  ::close(server);
  ::close(client);
}

}  // namespace publishertest
