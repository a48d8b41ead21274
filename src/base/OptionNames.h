#pragma once

// The options every command accepts.
constexpr char kDebugOption[] = "--debug";
constexpr char kAddressOption[] = "--address";
constexpr char kHelpOption[] = "--help";
constexpr char kVersionOption[] = "--version";
constexpr char kTimeoutOption[] = "--timeout";
constexpr char kJsonOption[] = "--json";
constexpr char kDetailedExitOption[] = "--detailed-exit";
constexpr char kDryRunOption[] = "--dry-run";
