#include "prise.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace hote {

namespace {

SOCKET s(int prise) { return static_cast<SOCKET>(static_cast<unsigned int>(prise)); }

}  // namespace

bool attendrePrise(int prise, bool lecture, int ms) {
  WSAPOLLFD p{};
  p.fd = s(prise);
  p.events = lecture ? POLLRDNORM : POLLWRNORM;
  const int n = ::WSAPoll(&p, 1, ms);
  return n > 0 && (p.revents & (p.events | POLLHUP | POLLERR | POLLNVAL));
}

long recevoirPrise(int prise, char* octets, std::size_t n) {
  return ::recv(s(prise), octets, static_cast<int>(n > 0x7fffffff ? 0x7fffffff : n), 0);
}

long envoyerPrise(int prise, const char* octets, std::size_t n) {
  return ::send(s(prise), octets, static_cast<int>(n > 0x7fffffff ? 0x7fffffff : n), 0);
}

void preparerConnexion(int prise) {
  ::SetHandleInformation(reinterpret_cast<HANDLE>(s(prise)), HANDLE_FLAG_INHERIT, 0);
  // Headers and body leave in separate writes; without this the second one
  // waits for the peer's delayed acknowledgement.
  BOOL oui = TRUE;
  ::setsockopt(s(prise), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&oui), sizeof oui);
}

void fermerPrise(int prise) {
  ::shutdown(s(prise), SD_BOTH);
  ::closesocket(s(prise));
}

void adressePrise(int prise, bool distante, std::string& ip, int& port) {
  sockaddr_storage a{};
  int n = sizeof a;
  int r = distante ? ::getpeername(s(prise), reinterpret_cast<sockaddr*>(&a), &n)
                   : ::getsockname(s(prise), reinterpret_cast<sockaddr*>(&a), &n);
  if (r != 0 || a.ss_family != AF_INET) return;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a);
  char texte[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &v4->sin_addr, texte, sizeof texte);
  ip = texte;
  port = ntohs(v4->sin_port);
}

bool connexionPartie(int prise) {
  if (prise < 0) return false;
  // Windows has no notice of a half-closed peer: a readable socket that has
  // nothing to read is closed; bytes waiting (a next request) are left alone.
  WSAPOLLFD p{};
  p.fd = s(prise);
  p.events = POLLRDNORM;
  if (::WSAPoll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  char c;
  return ::recv(s(prise), &c, 1, MSG_PEEK) <= 0;
}

void bloquerSignaux() {}

}  // namespace hote
