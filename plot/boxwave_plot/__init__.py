"""Pictures of the Result.txt files written by boxwave_1d and boxwave_2d."""
