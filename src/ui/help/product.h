// What the program says about itself: its version and where it lives on the
// web. The addresses are placeholders under a domain reserved for examples.
#pragma once

// Compared with the update server's answer, shown in the About window and
// sent in the update notice's link.
constexpr const char* kProgramVersion = "1.8-beta1";

// The update server, asked over plain HTTP on port 80 for "/version.txt".
constexpr const char* kUpdateHost = "updates.quillset.example.com";
constexpr int kUpdatePort = 80;

// The product web site: its address and the host name shown for it.
constexpr const char* kSiteAddress = "https://quillset.example.com";
constexpr const char* kSiteHost = "quillset.example.com";
