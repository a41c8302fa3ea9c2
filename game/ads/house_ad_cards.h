#pragma once
// Glint's own ad cards, what the house-ad provider shows when no ad network fills the ads.
namespace glint {

// Registers the cards with the house-ad provider (once per process).
void RegisterHouseAdCards();

}  // namespace glint
