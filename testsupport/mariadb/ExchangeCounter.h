#pragma once
// A relay on a free port of 127.0.0.1 that passes every byte between its
// clients and a server port and counts the exchanges: each time a client
// speaks again after the server has answered is one round trip. It can also
// hold each round trip for a while, as a far server would, or drop the
// server's answers, as a server that stopped answering.

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace publishertest {

class ExchangeCounter {
 public:
  explicit ExchangeCounter(int serverPort, int delayMilliseconds = 0);
  ~ExchangeCounter();
  ExchangeCounter(const ExchangeCounter&) = delete;
  ExchangeCounter& operator=(const ExchangeCounter&) = delete;

  // The port to connect to instead of the server's; 0 when the relay could
  // not listen.
  int port() const { return port_; }
  // The round trips of every connection since the start or the last reset.
  int roundTrips() const { return trips_; }
  void reset() { trips_ = 0; }
  // While on, the server's bytes are dropped: to its clients the server
  // has gone silent, the connections staying open.
  void holdAnswers(bool on) { hold_ = on; }

 private:
  void accept();
  void relay(int client);
  int serverPort_;
  int delay_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> trips_ = 0;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> hold_ = false;
  std::thread acceptor_;
  std::mutex mutex_;
  std::vector<std::thread> relays_;
};

}  // namespace publishertest
