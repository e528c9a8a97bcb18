import ListItemButton from '@mui/material/ListItemButton';
import { createLink } from '@tanstack/react-router';

/** A list row that navigates inside the window. */
export const ListItemLink = createLink(ListItemButton);
