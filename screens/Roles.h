#pragma once
// Role codes as CurentUser holds them (a deputy works as a manager, 4).

namespace kelvo {

enum TRoleCode : int { kTeacher = 1, kParent = 2, kStudent = 3, kManager = 4, kDriver = 5 };

// Role sets for tables keyed by role.
constexpr unsigned RoleBit(int role) {
  return 1u << role;
}
constexpr unsigned kAnyRole = ~0u;

constexpr bool TeachesClasses(int role) {
  return role == kTeacher || role == kManager;
}

}  // namespace kelvo
