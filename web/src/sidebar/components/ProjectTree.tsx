import Box from '@mui/material/Box';
import List from '@mui/material/List';
import Typography from '@mui/material/Typography';
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useNavigate, useParams } from '@tanstack/react-router';
import { Fragment, useEffect, useMemo, type MouseEvent } from 'react';
import type { Filter, Project } from '@/lib/backend/records';
import { openContextMenu } from '@/lib/contextMenu/openContextMenu';
import { projectListQuery } from '@/lib/query/catalog';
import { useAppState, useInterfaceStoreApi } from '@/lib/store/context';
import { openSettingsWindow, projectSettingsSection } from '@/lib/windows';
import { useCachedFilterLists } from '@/sidebar/hooks/useCachedFilterLists';
import { AutoExpander, buildTree, visibleProjects } from '@/sidebar/utils/tree';
import { deleteAndOpenNext, duplicateAndOpen, newFilter, type TreeActionContext } from '@/sidebar/utils/treeActions';
import { EntryRows, ProjectRow, type TreeRowHandlers } from './TreeRows';

// Projects expand by themselves once per page load, also while the sidebar is hidden and drawn again.
const autoExpander = new AutoExpander();

function EmptyTree() {
  return (
    <Box sx={{ p: 2, textAlign: 'center', color: 'text.secondary' }}>
      <Typography variant="body2">No projects yet.</Typography>
      <Typography variant="body2">Send logs to create your first project.</Typography>
    </Box>
  );
}

/** The projects of the selected workspace with their saved filters and folders. */
export function ProjectTree() {
  const client = useQueryClient();
  const navigate = useNavigate();
  const store = useInterfaceStoreApi();
  const projectList = useQuery(projectListQuery());
  const projects = projectList.isSuccess ? projectList.data : undefined;
  const selectedWorkspaceId = useAppState((s) => s.selectedWorkspaceId);
  const expandedProjects = useAppState((s) => s.expandedProjects);
  const expandedFolders = useAppState((s) => s.expandedFolders);
  const unsaved = useAppState((s) => s.unsavedFilterChanges);
  const toggleProjectExpanded = useAppState((s) => s.toggleProjectExpanded);
  const toggleFolderExpanded = useAppState((s) => s.toggleFolderExpanded);
  const params = useParams({ strict: false });
  const cachedFilters = useCachedFilterLists();

  useEffect(() => {
    if (!projects) return;
    for (const id of autoExpander.take(projects, store.getState().expandedProjects)) {
      store.getState().toggleProjectExpanded(id);
    }
  }, [projects, projectList.dataUpdatedAt, store]);

  const actions: TreeActionContext = useMemo(
    () => ({
      client,
      toFilter: (projectId, filterId, edit) =>
        void navigate({
          to: '/project/$projectId/$filterId',
          params: { projectId, filterId },
          search: edit ? { edit: true } : {},
        }),
      toProject: (projectId) => void navigate({ to: '/project/$projectId', params: { projectId }, search: {} }),
    }),
    [client, navigate],
  );

  const handlers: TreeRowHandlers = {
    isExpandedFolder: (id) => expandedFolders.has(id),
    isSelected: (projectId, entryId) => params.projectId === projectId && params.filterId === entryId,
    hasUnsaved: (id) => Object.hasOwn(unsaved, id),
    toggleFolder: toggleFolderExpanded,
    openFilter: (filter) => actions.toFilter(filter.projectId, filter.id),
    filterMenu: (event: MouseEvent, filter: Filter) =>
      openContextMenu(event, [
        { label: 'Duplicate', onClick: () => duplicateAndOpen(actions, filter) },
        { label: 'Rename', onClick: () => actions.toFilter(filter.projectId, filter.id, true) },
        { type: 'separator' },
        { label: 'Delete', onClick: () => deleteAndOpenNext(actions, filter) },
      ]),
  };

  const projectMenu = (event: MouseEvent, project: Project) =>
    openContextMenu(event, [
      { label: 'New Filter', onClick: () => newFilter(actions, project.id, true) },
      { type: 'separator' },
      { label: 'Project Settings', onClick: () => openSettingsWindow(projectSettingsSection(project.id)) },
    ]);

  const shown = visibleProjects(projects ?? [], selectedWorkspaceId);
  if (shown.length === 0) return <EmptyTree />;
  return (
    <List dense disablePadding aria-label="Projects">
      {shown.map((project) => {
        const expanded = expandedProjects.has(project.id);
        return (
          <Fragment key={project.id}>
            <ProjectRow
              project={project}
              expanded={expanded}
              onToggle={() => toggleProjectExpanded(project.id)}
              onOpen={() => actions.toProject(project.id)}
              onAdd={() => void newFilter(actions, project.id, false)}
              onMenu={(event) => projectMenu(event, project)}
            />
            <EntryRows
              nodes={buildTree(cachedFilters(project.id) ?? [])}
              depth={0}
              open={expanded}
              handlers={handlers}
            />
          </Fragment>
        );
      })}
    </List>
  );
}
