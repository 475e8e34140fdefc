/*
 * Wraps the POSIX socket calls so that callers see readiness, byte counts and addresses without
 * dealing with errno or signals. Reads and writes interrupted by a signal are retried here, so a
 * negative result means a real failure.
 */
#include "prise.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace hote {

bool attendrePrise(int prise, bool lecture, int ms) {
  const short evenement = lecture ? POLLIN : POLLOUT;
  pollfd p{prise, evenement, 0};
  for (;;) {
    int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    // Hang-up and error count as ready so that the caller goes on to recv or send, which reports
    // the condition. A timeout gives n = 0, hence false.
    return n > 0 && (p.revents & (evenement | POLLHUP | POLLERR));
  }
}

long recevoirPrise(int prise, char* octets, std::size_t n) {
  ssize_t r;
  do r = ::recv(prise, octets, n, 0);
  while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

long envoyerPrise(int prise, const char* octets, std::size_t n) {
  ssize_t r;
  // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of SIGPIPE,
  // which would end the process by default.
  do r = ::send(prise, octets, n, MSG_NOSIGNAL);
  while (r < 0 && errno == EINTR);
  return static_cast<long>(r);
}

void preparerConnexion(int prise) {
  ::fcntl(prise, F_SETFD, FD_CLOEXEC);
  // Headers and body leave in separate writes; without this the second one
  // waits for the peer's delayed acknowledgement (about 40 ms per answer).
  int oui = 1;
  ::setsockopt(prise, IPPROTO_TCP, TCP_NODELAY, &oui, sizeof oui);
}

void fermerPrise(int prise) {
  ::shutdown(prise, SHUT_RDWR);
  ::close(prise);
}

void adressePrise(int prise, bool distante, std::string& ip, int& port) {
  sockaddr_storage a{};
  socklen_t n = sizeof a;
  int r = distante ? ::getpeername(prise, reinterpret_cast<sockaddr*>(&a), &n)
                   : ::getsockname(prise, reinterpret_cast<sockaddr*>(&a), &n);
  // On failure or for another family, ip and port keep the caller's values, so they should be
  // initialised before the call.
  if (r != 0 || a.ss_family != AF_INET) return;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
  char texte[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &v4->sin_addr, texte, sizeof texte);
  ip = texte;
  port = ntohs(v4->sin_port);
}

bool connexionPartie(int prise) {
  if (prise < 0) return false;
  // The zero timeout makes this a check without waiting, and no bytes are consumed. POLLRDHUP also
  // reports a peer that has closed only its sending side.
  pollfd p{prise, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

// The mask applies to the calling thread and is inherited by threads it creates later, so the call
// belongs on the server thread before it starts others.
void bloquerSignaux() {
  sigset_t tous;
  sigfillset(&tous);
  pthread_sigmask(SIG_BLOCK, &tous, nullptr);
}

}  // namespace hote
