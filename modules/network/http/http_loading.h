#pragma once

namespace velka {

// Makes http and https URLs loadable by the URL layer: registers the HTTP
// load handler's maker, the content-coding decoders that readers of
// stored content use and the maker of MIME message decoders. Stop takes
// them back.
void StartHttpLoading();
void StopHttpLoading();

}  // namespace velka
