// Binding the loopback port on Windows.
#include "ecoute.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace hote {

int lierPort() {
  static const bool pret = [] {
    WSADATA d;
    return ::WSAStartup(MAKEWORD(2, 2), &d) == 0;
  }();
  if (!pret) return -1;
  SOCKET s = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (s == INVALID_SOCKET) return -1;
  // On Windows SO_REUSEADDR would let another program bind the same port over
  // ours; SO_EXCLUSIVEADDRUSE keeps it ours alone, so the single start holds.
  BOOL oui = TRUE;
  ::setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&oui), sizeof oui);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<u_short>(port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, SOMAXCONN) != 0) {
    ::closesocket(s);
    return -1;
  }
  return static_cast<int>(s);
}

}  // namespace hote
