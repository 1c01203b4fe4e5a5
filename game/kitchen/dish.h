#pragma once

// One dish of a kitchen's dish list: a recipe the player can put on a level's menu. The final dish reads
// its star rating.
class RDish {
 public:
  int mId = -1;
  int mStarRating = 1;
};
